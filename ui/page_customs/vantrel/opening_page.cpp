/*
 * Builds the parts of a door-open page, retranslates them and leads on from the confirm button. A
 * page's build() has to call build_frame() first: it fills company and translator, which the
 * picture, the title and the confirm button read. refresh_ui() then writes into the title, the
 * confirm button and the header, so all three must have been made before a showing. The
 * differences between pages come in through section(), confirm_key(), end_page() and
 * refresh_texts().
 */
#include "ui/page_customs/vantrel/opening_page.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/vantrel/confirm_button.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/pictures.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

QVBoxLayout* OpeningPage::build_frame(const QString& container_style, int bottom_margin)
{
    company = args().assets_name;
    translator = args().app_state->get_translator(section());

    // The layout is the page's from the start and every widget has its parent at once, so that a failure part-way
    // (a theme key) leaves nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    container = new QFrame(this);
    container->setStyleSheet(container_style);
    main_layout->addWidget(container);
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);
    container_layout->setContentsMargins(0, 0, 64, bottom_margin);

    // Header gets no parent from these arguments, so it is handed to the container at once, before
    // anything else can fail.
    header = new Header(page_theme(), company, args().navigate_to, args().app_state);
    header->setParent(container);
    header->setContentsMargins(190, 0, 0, 12);
    container_layout->addWidget(header);
    return container_layout;
}

QLabel* OpeningPage::new_title(const ThemeValue& color_entry, QWidget* parent)
{
    title = new QLabel(translator->tr(QStringLiteral("title")), parent);
    // The style sheet sets the colour and names no font, so the QFont given below stays in force.
    title->setStyleSheet(QStringLiteral("color:") + to_text(color_entry[QStringLiteral("color")]) + QLatin1Char(';'));
    title->setAlignment(Qt::AlignCenter);
    QFont title_font;
    title_font.setPointSize(36);
    title_font.setWeight(QFont::Bold);
    title->setFont(title_font);
    return title;
}

QToolButton* OpeningPage::new_picture(const QString& file, QSize size, const QString& style, QWidget* parent)
{
    auto* picture = new QToolButton(parent);
    // The folder is that of the edition: for locker.png the path is ui/assets/img/, the value of
    // company, then /locker.png.
    picture->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QLatin1Char('/') + file));
    picture->setStyleSheet(style);
    picture->setIconSize(size);
    return picture;
}

QPushButton* OpeningPage::new_confirm_button(const ThemeValue& style, QWidget* parent)
{
    // Kept in m_confirm so that refresh_ui() can set its text again in another language.
    m_confirm = confirm_button(translator->tr(confirm_key()), style, parent);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        at_slot_edge(page_name(), page_name() + QStringLiteral(".go_to_end_page"), [this] { go_to_end_page(); });
    });
    return m_confirm;
}

void OpeningPage::refresh_ui()
{
    // Fetched again before any text is set, since the language may have changed since the last
    // showing; refresh_texts() can then use translator too.
    translator = args().app_state->get_translator(section());
    const std::shared_ptr<Translator> global = args().app_state->get_translator(QStringLiteral("global"));
    title->setText(translator->tr(QStringLiteral("title")));
    refresh_texts();
    m_confirm->setText(translator->tr(confirm_key()));
    header->btn_help->setText(global->tr(QStringLiteral("help_button")));
}

void OpeningPage::go_to_end_page()
{
    navigate_to(end_page());
}

} // namespace kelta::vantrel
