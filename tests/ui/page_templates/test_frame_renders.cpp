// Each page at the three screens of the kiosk, with every text translated and every picture found. With
// KELTA_RENDER_DIR set, the pictures are written there for a look.

#include "tests/ui/page_templates/frame_page_test_support.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/end.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/screen_lock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace kelta::test
{
namespace
{

// The texts of `page` that do not fit their widget, or whose widget reaches out of the page.
QString cut_texts(const QWidget& page)
{
    QStringList cut;
    const auto check = [&](const QWidget* widget, const QString& text, int needed_width, int needed_height) {
        if (!widget->isVisibleTo(&page) || text.isEmpty()) {
            return;
        }
        const QRect area(widget->mapTo(&page, QPoint(0, 0)), widget->size());
        if (!page.rect().contains(area) || area.width() < needed_width || area.height() < needed_height) {
            cut << QStringLiteral("'%1' at %2,%3 %4x%5 needs %6x%7")
                       .arg(text)
                       .arg(area.x())
                       .arg(area.y())
                       .arg(area.width())
                       .arg(area.height())
                       .arg(needed_width)
                       .arg(needed_height);
        }
    };
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        check(label, label->text(), label->minimumSizeHint().width(), label->minimumSizeHint().height());
    }
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        const QFontMetrics metrics(button->font());
        check(button, button->text(), metrics.horizontalAdvance(button->text()), metrics.height());
    }
    return cut.join(QLatin1Char('\n'));
}

class FrameRenderTest : public FramePageTest
{
protected:
    // Builds, refreshes, renders the page on every screen class and in both languages.
    template <typename T> void render_all(const QString& name, const std::function<void(T&)>& check_pictures)
    {
        for (const ScreenClass& screen : screen_classes()) {
            for (const char* language : { "fr", "en" }) {
                SCOPED_TRACE(std::string(screen.screen_res) + " " + language);
                env.set("SCREEN_RES", screen.screen_res);
                state.set_language(QString::fromLatin1(language));
                const auto page = make<T>();
                page->refresh_ui();
                const QImage image = render(*page, screen.size,
                    QStringLiteral("%1_%2_%3").arg(name, QLatin1String(screen.screen_res), QLatin1String(language)));
                EXPECT_FALSE(image.isNull());
                // Nothing is cut: the page fits the screen and every text and picture fits its widget.
                EXPECT_LE(page->minimumSizeHint().width(), screen.size.width());
                EXPECT_LE(page->minimumSizeHint().height(), screen.size.height());
                EXPECT_EQ(cut_texts(*page).toStdString(), std::string());
                EXPECT_EQ(missing_translations(*page).join('\n').toStdString(), std::string());
                check_pictures(*page);
            }
        }
    }
};

TEST_F(FrameRenderTest, Home)
{
    // The default theme shows no logo on the start page; show it here so that its picture is checked too.
    page_theme()[QStringLiteral("homepage")][QStringLiteral("logo")].set(QStringLiteral("active"), true);
    render_all<Home>(QStringLiteral("home"), [](Home& page) { EXPECT_FALSE(page.logo_label->pixmap().isNull()); });
}

TEST_F(FrameRenderTest, Action)
{
    render_all<Action>(QStringLiteral("action"), [](Action& page) {
        EXPECT_TRUE(has_picture(page.dropoff_button->icon()));
        EXPECT_TRUE(has_picture(page.collect_button->icon()));
    });
}

TEST_F(FrameRenderTest, End)
{
    render_all<End>(QStringLiteral("end"), [](End& page) { EXPECT_FALSE(page.logo_label->pixmap().isNull()); });
}

TEST_F(FrameRenderTest, Help)
{
    render_all<Help>(QStringLiteral("help"), [](Help& page) { EXPECT_TRUE(has_picture(page.logo->icon())); });
}

TEST_F(FrameRenderTest, ScreenLock)
{
    lock_kiosk();
    render_all<Screen_lock>(
        QStringLiteral("screen_lock"), [](Screen_lock& page) { EXPECT_FALSE(page.logo_label->pixmap().isNull()); });
}

TEST_F(FrameRenderTest, CodeUnlockScreen)
{
    render_all<Code_unlock_screen>(QStringLiteral("code_unlock_screen"), [](Code_unlock_screen&) {});
}

} // namespace
} // namespace kelta::test
