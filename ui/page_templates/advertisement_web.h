#pragma once

// The web form of the Advertisement page lives in a module of its own (kelta_advertisement_web, beside the
// program), so that the web engine's libraries are loaded only by a kiosk that shows an advertisement, and a kiosk
// without them still starts. The page loads the module at run time and finds this one function in it.

class QString;
class QWidget;

namespace kelta
{

// The module's file name, in the program's directory.
inline constexpr auto ADVERTISEMENT_WEB_MODULE = "libkelta_advertisement_web.so";
// The exported function's name.
inline constexpr auto ADVERTISEMENT_WEB_VIEW = "kelta_advertisement_web_view";

// A web view child of `parent` showing `url` (nothing when empty), whose content gets nothing it asks for: no
// device, location or notification permission, no download, no second window. The view is a QWebEngineView.
using AdvertisementWebView = QWidget* (*)(QWidget* parent, const QString& url);

} // namespace kelta
