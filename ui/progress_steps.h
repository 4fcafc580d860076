#pragma once
// Steps a progress bar through a long run on the user-interface thread. Repainting after
// every step would cost more than the work itself, so the bar is repainted at most once
// per interval (and always when a range starts or ends).

#include <QElapsedTimer>

class QProgressBar;

namespace balanco {

class ProgressSteps {
public:
    explicit ProgressSteps(QProgressBar* bar, int repaintIntervalMs = 50);

    // Minimum 0, position 0, the given maximum; shows the bar.
    void start(int maximum);
    void step(int count = 1);
    int position() const { return m_position; }
    // Hides the bar (the way out of a run, normal or not).
    void finish();

private:
    void repaintBar();

    QProgressBar* m_bar;
    int m_interval;
    int m_position = 0;
    QElapsedTimer m_sinceRepaint;
};

} // namespace balanco
