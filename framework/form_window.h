#pragma once
// The window every screen of the framework is built on: the module's look, the white tool-bar
// band at the top, a client area below it for the screen's own controls, centred on the
// screen when first shown. Showing, activating and closing reach the screen's handlers through
// the guard, so an error in them goes to the error handler and never into Qt's event loop.

#include <QWidget>

namespace balanco {

class ToolBarBand;

class FormWindow : public QWidget {
    Q_OBJECT
public:
    explicit FormWindow(QWidget* parent = nullptr);

    ToolBarBand* toolBarBand() const { return m_band; }
    // Where a screen puts its controls, below the band.
    QWidget* clientArea() const { return m_client; }

protected:
    // The screen has been shown (not again when the window system merely restores it).
    virtual void runShowHandler() {}
    // The window has become the active one.
    virtual void FormActivate() {}
    // The user or the code asks to close the window; clear `canClose` to keep it open.
    virtual void FormClose(bool& canClose) {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void centreOnScreen();

    ToolBarBand* m_band;
    QWidget* m_client;
    bool m_centred = false;
};

} // namespace balanco
