#pragma once

#include "ui/page.h"

#include <QString>

#include <optional>

class QKeyEvent;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QWidget;

namespace kelta
{

// Whether the web engine can run here: its helper program and its resources are where it will look for them
// (it aborts the program when it cannot find them), and it is not run as root with its sandbox on (it ends the
// program then). `error` says what is missing and `report` what was looked at.
struct WebEngineProbe
{
    bool available = true;
    QString error;
    QString report;
};

// Looks for the web engine's helper program and resources, as the engine itself does, then loads the page's web
// module (and with it the engine's libraries) from the program's directory.
WebEngineProbe probe_webengine();
// Keeps the result of `probe` (of probe_webengine() when none is given and ADVERTISEMENT_URL is set; nothing
// happens when it is not) for every later Advertisement and logs what an unavailable engine means for the
// installer. Start-up runs it before the application object exists,
// which the engine needs for its shared OpenGL contexts; a later call replaces the kept result.
void load_advertisement(const std::optional<WebEngineProbe>& probe = std::nullopt);
// The kept result; probes once first when load_advertisement() has not run.
bool WEBENGINE_AVAILABLE();

// The page an idle kiosk shows: the web content at ADVERTISEMENT_URL, under a transparent button as large as the
// page, so that it can be watched and not touched. A touch or a key press leads "Home". The content asks for
// nothing: the camera, microphone, location, notification and other permissions are refused, downloads are
// cancelled and no new window opens. Without the web engine the page is one red-bordered button, which also
// leads "Home".
class Advertisement : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Advertisement";

    using Page::Page;

    void build() override;
    // Nothing to do: the content is loaded once, at build.
    void refresh_ui() override { }

    QString company;
    // Both null in the degraded form. The view is a QWebEngineView, made by the page's web module.
    QWidget* web_view = nullptr;
    QPushButton* overlay_button = nullptr;

public slots:
    void _on_overlay_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_degraded();
    void build_web_view();
    void cover_page();
};

} // namespace kelta
