#pragma once

// What the mirvelle page tests do on the keypad and read of the answers.

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/shared_components/numeric.h"

#include <QPushButton>
#include <QTest>

namespace kelta::test
{

// The answers collected so far, in the original's text form.
inline QString extras_text(const AppState& state)
{
    return to_text(JsonValue(state.booking_activities_extras()));
}

// A tap on the keypad's key of each digit, in order.
inline void press_digits(NumericKeyboard* keypad, const QString& digits)
{
    for (const QChar digit : digits) {
        for (QPushButton* key : keypad->findChildren<QPushButton*>()) {
            if (key->text() == QString(digit)) {
                QTest::mouseClick(key, Qt::LeftButton);
            }
        }
    }
}

} // namespace kelta::test
