/*
 * Shows a level from 0 to 100 and moves it when a preset is tapped. The constructor builds the bar
 * and one button for each entry of PRESETS, styled from the theme's two tables. A click calls
 * animate_progress, which drives the bar's value property, so the bar itself holds the current
 * level. The single animation member lets a new tap or a reset stop the slide in progress before
 * taking over the value.
 */
#include "ui/shared_components/jauge.h"

#include "ui/theme/style_rule.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

namespace kelta
{

namespace
{

constexpr int BAR_HEIGHT = 90;
constexpr int BUTTON_HEIGHT = 90;
constexpr int ANIMATION_MS = 600;

struct Preset
{
    const char* label;
    int value;
};

// The label is only shown; the value is where the bar goes, so "Réserve" slides it to 15.
constexpr Preset PRESETS[] {
    { "Réserve", 15 },
    { "25%", 25 },
    { "50%", 50 },
    { "75%", 75 },
    { "100%", 100 },
};

QString text_of(const ThemeValue& table, const char* key)
{
    return to_text(table[QString::fromLatin1(key)]);
}

} // namespace

// The table's background colours the filled chunk, not the bar behind it.
QString PROGRESS_BAR_STYLE(const ThemeValue& theme)
{
    return style_rule(QStringLiteral("QProgressBar"),
               {
                   { QStringLiteral("border"), text_of(theme, "border") },
                   { QStringLiteral("border-radius"), QStringLiteral("5px") },
                   { QStringLiteral("text-align"), QStringLiteral("center") },
                   { QStringLiteral("color"), text_of(theme, "color") },
                   { QStringLiteral("font-weight"), QStringLiteral("700") },
                   { QStringLiteral("font-size"), QStringLiteral("28pt") },
               })
        + style_rule(QStringLiteral("QProgressBar::chunk"),
            { { QStringLiteral("background-color"), text_of(theme, "background") } });
}

// A held button can match both hover and pressed, which weigh the same, so the pressed rule must
// come last to win. Radius and font weight are given only in the first rule and carry over to the
// other two states.
QString BUTTON_STYLE(const ThemeValue& theme)
{
    const ThemeValue& hover = theme[QStringLiteral("hover")];
    const ThemeValue& pressed = theme[QStringLiteral("pressed")];
    return style_rule(QStringLiteral("QPushButton"),
               {
                   { QStringLiteral("background"), text_of(theme, "background") },
                   { QStringLiteral("border-radius"), QStringLiteral("5px") },
                   { QStringLiteral("border"), text_of(theme, "border") },
                   { QStringLiteral("color"), text_of(theme, "color") },
                   { QStringLiteral("font-weight"), QStringLiteral("bold") },
               })
        + style_rule(QStringLiteral("QPushButton:hover"),
            {
                { QStringLiteral("background"), text_of(hover, "background") },
                { QStringLiteral("border"), text_of(hover, "border") },
                { QStringLiteral("color"), text_of(hover, "color") },
            })
        + style_rule(QStringLiteral("QPushButton:pressed"),
            {
                { QStringLiteral("background"), text_of(pressed, "background") },
                { QStringLiteral("border"), text_of(pressed, "border") },
                { QStringLiteral("color"), text_of(pressed, "color") },
            });
}

Jauge::Jauge(const ThemeValue& theme)
    : theme(theme)
{
    setGeometry(100, 100, 400, 200);
    auto* layout = new QVBoxLayout(this);

    progress_bar = new QProgressBar(this);
    progress_bar->setOrientation(Qt::Horizontal);
    progress_bar->setValue(0);
    progress_bar->setMinimum(0);
    progress_bar->setMaximum(100);
    progress_bar->setFixedHeight(BAR_HEIGHT);
    progress_bar->setStyleSheet(PROGRESS_BAR_STYLE(theme[QStringLiteral("progress_bar")]));
    layout->addWidget(progress_bar);

    auto* presets = new QHBoxLayout();
    layout->addLayout(presets);
    for (const Preset& preset : PRESETS) {
        auto* button = new QPushButton(QString::fromUtf8(preset.label), this);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(BUTTON_HEIGHT);
        button->setStyleSheet(BUTTON_STYLE(theme[QStringLiteral("button")]));
        const int value = preset.value;
        // The lambda takes a copy of the number, since it runs after the loop has ended.
        connect(button, &QPushButton::clicked, this, [this, value] { animate_progress(value); });
        presets->addWidget(button);
    }
}

// Defined here, where QPropertyAnimation is a complete type, as unique_ptr needs. The animation is
// also a child of progress_bar, but members are destroyed before the base class deletes the child
// widgets, so it is deleted only once.
Jauge::~Jauge() = default;

void Jauge::animate_progress(int target_value)
{
    // The one held before stops where it stands; the new one starts from there.
    auto next = std::make_unique<QPropertyAnimation>(progress_bar, QByteArrayLiteral("value"));
    if (animation) {
        animation->stop();
    }
    animation = std::move(next);
    animation->setDuration(ANIMATION_MS);
    // Starting from the shown value avoids a jump: a tap on 75% while the bar passes 40 slides it
    // from 40 to 75.
    animation->setStartValue(progress_bar->value());
    animation->setEndValue(target_value);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start();
}

void Jauge::reset()
{
    // No animation exists before the first tap. Stopping keeps the object, which the next tap
    // replaces.
    if (animation) {
        animation->stop();
    }
    progress_bar->setValue(0);
}

} // namespace kelta
