#pragma once

// The application state and the edition that every response needs: the program's own status texts of the
// "default" edition, in English unless a test says otherwise.

#include "ui/app_state.h"

#include <QtGlobal>

namespace kelta::test
{

// Made once per test program; each call sets the edition and the language again.
inline AppState& kiosk_state(const QString& language = QStringLiteral("en"))
{
    static const bool created = [] {
        qputenv("LANGUAGES", "en,English;fr,Français");
        create_app_state();
        return true;
    }();
    Q_UNUSED(created);
    qputenv("COMPANY", "default");
    app_state().set_language(language);
    return app_state();
}

} // namespace kelta::test
