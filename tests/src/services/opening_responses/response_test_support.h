#pragma once

// The application state and the edition that every response needs: the program's own status texts of the
// "default" edition, in English unless a test says otherwise.

#include "tests/support/env_scope.h"
#include "ui/app_state.h"

#include <QtGlobal>

namespace kelta::test
{

// Made once per test program; each call sets the edition and the language again.
inline AppState& kiosk_state(const QString& language = QStringLiteral("en"))
{
    // Kept for the whole test program, as start-up keeps them.
    static EnvScope env;
    static const bool created = [] {
        env.set("LANGUAGES", "en,English;fr,Français");
        create_app_state();
        return true;
    }();
    Q_UNUSED(created);
    env.set("COMPANY", "default");
    app_state().set_language(language);
    return app_state();
}

// DEFAULT_ACTION as start-up reads it (AppState::default_action(), the action a visit starts with) while the scope
// lives: start-up's read is made again under `action`, and again without it at the end.
class StartUpDefaultAction
{
public:
    explicit StartUpDefaultAction(const char* action)
    {
        m_env.set("DEFAULT_ACTION", action);
        build_app_state();
    }
    ~StartUpDefaultAction()
    {
        m_env.unset("DEFAULT_ACTION");
        build_app_state();
    }
    StartUpDefaultAction(const StartUpDefaultAction&) = delete;
    StartUpDefaultAction& operator=(const StartUpDefaultAction&) = delete;

private:
    EnvScope m_env;
};

} // namespace kelta::test
