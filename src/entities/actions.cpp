/*
 * Turns the two actions into their texts and back. value() is the one place that holds the texts;
 * parsing and the validity checks compare through it.
 */
#include "src/entities/actions.h"

#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"

namespace kelta
{

QString Actions::value() const
{
    return m_index == 0 ? QStringLiteral("checkout") : QStringLiteral("dropoff");
}

Actions Actions::from_text(const std::optional<QString>& text)
{
    for (const Actions action : { CHECKOUT, DROPOFF }) {
        // An absent text matches no member and ends in the ValueError below.
        if (text && action == *text) {
            return action;
        }
    }
    throw ValueError(repr(text) + QStringLiteral(" is not a valid Actions"));
}

bool Actions::is_valid_action(Actions action)
{
    return action == CHECKOUT || action == DROPOFF;
}

bool Actions::is_valid_action(const QString& action)
{
    // The whole text must match, so "Checkout" or "checkout " is refused.
    return CHECKOUT == action || DROPOFF == action;
}

bool Actions::is_valid_action(const std::optional<QString>& action)
{
    return action && is_valid_action(*action);
}

} // namespace kelta
