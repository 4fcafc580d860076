/*
 * Counts steps and repaints the bar synchronously at most once per interval, timed by an elapsed
 * timer restarted at each repaint.
 */
#include "ui/progress_steps.h"

#include <QProgressBar>

namespace balanco {

ProgressSteps::ProgressSteps(QProgressBar* bar, int repaintIntervalMs) : m_bar(bar), m_interval(repaintIntervalMs) {}

void ProgressSteps::start(int maximum)
{
    m_position = 0;
    m_bar->setRange(0, qMax(0, maximum));
    m_bar->setValue(0);
    m_bar->show();
    repaintBar();
}

void ProgressSteps::step(int count)
{
    m_position += count;
    // The timer is invalid only before the first repaint, so then a step always repaints.
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < m_interval)
        return;
    repaintBar();
}

void ProgressSteps::finish()
{
    m_bar->hide();
}

void ProgressSteps::repaintBar()
{
    // Clamped so steps past the maximum keep the bar full; repaint paints now, as the event loop
    // may not run during the work.
    m_bar->setValue(qMin(m_position, m_bar->maximum()));
    m_bar->repaint();
    m_sinceRepaint.restart();
}

} // namespace balanco
