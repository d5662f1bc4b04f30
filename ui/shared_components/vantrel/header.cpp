/*
 * Lays out a fixed-height bar with a clickable logo and a help button after it. The constructor
 * stores theme, company and navigation callback first, because initUI reads all three from the
 * members.
 */
#include "ui/shared_components/vantrel/header.h"

#include "ui/shared_components/help_button.h"
#include "ui/shared_components/pictures.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace kelta::vantrel
{

namespace
{

constexpr int HEIGHT = 170;
constexpr QSize LOGO_SIZE(600, 130);

} // namespace

Header::Header(const ThemeValue& theme, QString company, NavigateFunc navigate_to, AppState* app_state)
    : theme(theme)
    , company(std::move(company))
    , navigate_to(std::move(navigate_to))
{
    // Kept by the pages' call, read by nothing here.
    (void)app_state;
    initUI();
}

void Header::initUI()
{
    setFixedHeight(HEIGHT);
    // Without a selector, the declaration also reaches the child widgets.
    setStyleSheet(QStringLiteral("background:")
        + to_text(theme[QStringLiteral("actionpage")][QStringLiteral("header")][QStringLiteral("background")]));
    setContentsMargins(150, 0, 64, 12);

    auto* layout = new QHBoxLayout(this);
    // This stretch and the one after the logo share the free width, which centres the logo in the
    // space left of the help button.
    layout->addStretch();

    logo_button = new QPushButton(this);
    logo_button->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png")));
    logo_button->setStyleSheet(QStringLiteral("border:none;"));
    logo_button->setIconSize(LOGO_SIZE);
    logo_button->setFlat(true);
    logo_button->setFixedHeight(LOGO_SIZE.height());
    // The callback is called unchecked, so it must not be empty when the logo is clicked.
    connect(logo_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Home")); });
    layout->addWidget(logo_button);
    layout->addStretch();

    // Always there, whatever the theme's "active" says.
    btn_help = new HelpButton(theme[QStringLiteral("global")][QStringLiteral("help_button")], company, navigate_to);
    layout->addWidget(btn_help);
}

} // namespace kelta::vantrel
