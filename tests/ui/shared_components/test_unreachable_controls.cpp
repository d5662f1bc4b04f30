// The page walk's checks of what a customer sees on a page: that a finger reaches every control, that every text
// stands whole in the box it is drawn in, that the keys or tiles of a grid are equal, that no control stands out of
// the rounded frame it lies in, and that every picture shows on what lies behind it. Each way to fail is found, and
// what a customer sees whole is not reported.
#include "tests/ui/shared_components/widget_test_support.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelta::test
{
namespace
{

// A window of 400 by 300, the screen taken as exactly that window.
const QSize SCREEN(400, 300);

// One row of a test table, filled by position in the order name, layout, fault. The name goes into
// the trace of a failure, so it should tell the rows of a table apart.
struct Case
{
    const char* name;
    // Gets a window that is sized but not yet shown. What it adds must be a child of the window,
    // directly or through a layout or frame, so that it is shown and freed with it.
    std::function<void(QWidget& root)> lay_out;
    // What the report says, in part; empty when nothing is out of reach.
    QString fault;
};

// The geometry is in the parent's coordinates, and no layout changes it later, so the numbers in
// the cases are the ones the checks meet. The parent owns the button.
QPushButton* button_at(QWidget* parent, const QRect& geometry, const QString& text = QStringLiteral("OK"))
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

// Runs each case's layout in a fresh window of SCREEN, shown and painted, and compares what `check` reports with the
// case's fault.
void expect_reports(const std::vector<Case>& cases, const std::function<QStringList(QWidget& root)>& check)
{
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new window for every row: it goes at the end of the round with all its children, so no
        // style or widget reaches the next case.
        QWidget root;
        root.resize(SCREEN);
        // Runs before show(), because a child added to a window that is already visible stays
        // hidden until it is shown itself.
        row.lay_out(root);
        root.show();
        // Lets the pending show, layout and paint events run, so that the check reads settled
        // sizes and not those from before the first layout.
        QApplication::processEvents();
        const QString report = check(root).join(QLatin1Char('\n'));
        // An empty fault needs a branch of its own: every string contains the empty one, so
        // contains() would pass whatever was reported. Here the whole report must be empty.
        if (row.fault.isEmpty()) {
            EXPECT_EQ(report.toStdString(), std::string());
        } else {
            // A part of the report is enough, so further findings beside the expected one do not
            // fail the case. The full report is printed on a failure.
            EXPECT_TRUE(report.contains(row.fault)) << report.toStdString();
        }
    }
}

// Cases with a fault stand beside near misses: the same list with and without touch scrolling, two
// buttons that overlap and two that only touch.
TEST(UnreachableControls, FindsEachWayAControlIsOutOfReach)
{
    const std::vector<Case> cases {
        { "a button on the screen", [](QWidget& root) { button_at(&root, QRect(10, 10, 100, 40)); }, QString() },
        { "a hidden button off the screen", [](QWidget& root) { button_at(&root, QRect(10, 290, 100, 40))->hide(); },
            QString() },
        { "a button below the screen", [](QWidget& root) { button_at(&root, QRect(10, 280, 100, 40)); },
            QStringLiteral("lies outside the screen") },
        { "a button cut by its frame",
            [](QWidget& root) {
                // The frame ends at 100 and the button runs from 50 to 150, so half its width is
                // cut off. All of it would lie on the screen, which leaves the frame as the one
                // reason for the report.
                auto* frame = new QFrame(&root);
                frame->setGeometry(0, 0, 100, 100);
                button_at(frame, QRect(50, 50, 100, 40));
            },
            QStringLiteral("is cut by the widgets around it") },
        { "two buttons one over the other",
            [](QWidget& root) {
                // A covers 10 to 109 across and 10 to 49 down, B starts at 60 and 30: they share
                // an area of 50 by 20 pixels.
                button_at(&root, QRect(10, 10, 100, 40), QStringLiteral("A"));
                button_at(&root, QRect(60, 30, 100, 40), QStringLiteral("B"));
            },
            QStringLiteral("QPushButton 'A' lies over QPushButton 'B'") },
        { "two buttons side by side",
            [](QWidget& root) {
                // A is 100 wide from 10, so its last pixel is 109 and B starts at 110. Edges that
                // touch are not an overlap.
                button_at(&root, QRect(10, 10, 100, 40), QStringLiteral("A"));
                button_at(&root, QRect(110, 10, 100, 40), QStringLiteral("B"));
            },
            QString() },
        { "a button squeezed below its text",
            [](QWidget& root) {
                // No layout holds the button at its smallest size, so it can be made 20 pixels
                // high although the padding alone asks for 30 above and 30 below the text.
                QPushButton* button = button_at(&root, QRect(10, 10, 100, 40));
                button->setStyleSheet(QStringLiteral("padding: 30px;"));
                button->setGeometry(10, 10, 100, 20);
            },
            QStringLiteral("is squeezed to 100x20") },
        { "a list that scrolls at a touch",
            [](QWidget& root) {
                // The button lies at 300 in a content 400 high, of which the list shows 100: it
                // can be reached by scrolling alone.
                auto* list = new QScrollArea(&root);
                list->setGeometry(0, 0, 200, 100);
                auto* content = new QWidget();
                content->resize(180, 400);
                button_at(content, QRect(0, 300, 100, 40));
                // The content is created without a parent because the scroll area takes ownership
                // of it here.
                list->setWidget(content);
                // The gesture is grabbed on the viewport, the widget that receives the touches
                // over the content. This line is all that sets the case apart from the next one.
                QScroller::grabGesture(list->viewport(), QScroller::TouchGesture);
            },
            QString() },
        { "a list that does not scroll at a touch",
            [](QWidget& root) {
                // Same sizes as in the case before, without the gesture: that the area can be
                // scrolled by other means does not count as reach for a finger.
                auto* list = new QScrollArea(&root);
                list->setGeometry(0, 0, 200, 100);
                auto* content = new QWidget();
                content->resize(180, 400);
                button_at(content, QRect(0, 300, 100, 40));
                list->setWidget(content);
            },
            QStringLiteral("lies outside a list that does not scroll at a touch") },
    };
    // The screen is given in global coordinates. Mapping the window's own corner makes it match
    // the window wherever the desktop has placed it.
    expect_reports(
        cases, [](QWidget& root) { return unreachable_controls(root, QRect(root.mapToGlobal(QPoint(0, 0)), SCREEN)); });
}

// As with the buttons, the parent owns the label and the box stays as given, even when the text
// needs more room.
QLabel* label_at(QWidget* parent, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// The size is set in pixels and not in points, so the height of a line can be set against the
// pixel boxes of the cases whatever the resolution of the screen.
QFont pixel_font(int pixels)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// The code keyboard's key style on the smallest screen: around a 22-pixel font, a 40-pixel key keeps 16 pixels.
const QString KEY_STYLE = QStringLiteral(
    "font-size: 22px; color: #000000; background-color: #dcdcdc; border-radius: 6px; margin: 2px; padding: 10px;");

TEST(ClippedTexts, FindsATextCutInItsBoxWrappedOrNot)
{
    const std::vector<Case> cases {
        { "a label as high as its line",
            [](QWidget& root) {
                label_at(&root, QRect(10, 10, 300, 30), QStringLiteral("Jeudi"))->setFont(pixel_font(20));
            },
            QString() },
        { "a label whose padding leaves too little room",
            [](QWidget& root) {
                // The padding takes 8 pixels above and 8 below: of the 30 pixels 14 are left, too
                // few for a 20-pixel font. Without it the same label passes in the case before.
                QLabel* label = label_at(&root, QRect(10, 10, 300, 30), QStringLiteral("Jeudi"));
                label->setFont(pixel_font(20));
                label->setStyleSheet(QStringLiteral("padding: 8px;"));
            },
            QStringLiteral("QLabel 'Jeudi' is drawn in") },
        { "a word-wrapped label lower than its lines",
            [](QWidget& root) {
                // At 120 pixels the sentence takes more than one line, while 30 pixels hold just
                // one. The box is reported at its full 120x30, as there is no padding to take off.
                QLabel* label = label_at(&root, QRect(10, 10, 120, 30), QStringLiteral("Did you take it away?"));
                label->setFont(pixel_font(20));
                label->setWordWrap(true);
            },
            QStringLiteral("QLabel 'Did you take it away?' is drawn in 120x30") },
        { "a word-wrapped label as high as its lines",
            [](QWidget& root) {
                QLabel* label = label_at(&root, QRect(10, 10, 120, 30), QStringLiteral("Did you take it away?"));
                label->setFont(pixel_font(20));
                label->setWordWrap(true);
                // The height is asked for after the font and the wrapping are set, because it is
                // worked out from both. Asked earlier, it would be that of another text layout.
                label->resize(120, label->heightForWidth(120));
            },
            QString() },
        { "a label narrower than its text",
            [](QWidget& root) {
                // Here the height is enough, as in the first case, and the width is not: 40 pixels
                // for nine letters of a 20-pixel font.
                label_at(&root, QRect(10, 10, 40, 30), QStringLiteral("Confirmer"))->setFont(pixel_font(20));
            },
            QStringLiteral("QLabel 'Confirmer' is drawn in") },
        { "a key whose padding cuts the hook of its J",
            [](QWidget& root) {
                // Margin and padding take 2 + 10 pixels on each side, so a key of 70 by 40 keeps
                // 70 - 24 = 46 by 40 - 24 = 16. The sheet has no selector and so reaches the
                // button from the window.
                root.setStyleSheet(KEY_STYLE);
                button_at(&root, QRect(10, 10, 70, 40), QStringLiteral("J"));
            },
            QStringLiteral("QPushButton 'J' is drawn in 46x16") },
        { "a key whose padding above and below gives way",
            [](QWidget& root) {
                // Declarations that come later win over the shorthand before them: above and below
                // 5 pixels are left, at the sides still 10. The text gets 40 - 4 - 10 = 26 pixels
                // of height.
                root.setStyleSheet(KEY_STYLE + QStringLiteral("padding-top: 5px; padding-bottom: 5px;"));
                button_at(&root, QRect(10, 10, 70, 40), QStringLiteral("J"));
            },
            QString() },
        { "a button with an icon, too narrow for both",
            [](QWidget& root) {
                // The icon takes 22 of the 70 pixels, so at most 48 are left for the word. Padding
                // and border are removed, which is why the report names the whole button as the
                // box.
                QPixmap flag(22, 22);
                flag.fill(Qt::blue);
                QPushButton* button = button_at(&root, QRect(10, 10, 70, 40), QStringLiteral("English"));
                button->setFont(pixel_font(20));
                button->setIcon(QIcon(flag));
                button->setIconSize(QSize(22, 22));
                button->setStyleSheet(QStringLiteral("padding: 0px; border: none;"));
            },
            QStringLiteral("QPushButton 'English' is drawn in 70x40") },
    };
    expect_reports(cases, [](QWidget& root) { return clipped_texts(root); });
}

// Six tiles of three columns, the second row `squeeze` pixels lower than the first.
void tiles(QWidget& root, int squeeze)
{
    auto* grid = new QGridLayout(&root);
    // Keeps the first row at 120 pixels, the height its tiles are fixed to.
    grid->setRowMinimumHeight(0, 120);
    for (int i = 0; i < 6; ++i) {
        auto* tile = new QPushButton(QStringLiteral("Nº%1").arg(i + 1));
        // Least and greatest height are the same, so the layout cannot even the rows out. With a
        // squeeze of 40 the tiles of the second row are 120 - 40 = 80 pixels high.
        tile->setMinimumHeight(i < 3 ? 120 : 120 - squeeze);
        tile->setMaximumHeight(i < 3 ? 120 : 120 - squeeze);
        // Row by row: tile 3, the fourth, goes to row 3 / 3 = 1 and column 3 % 3 = 0. That is the
        // 'Nº4' the squeezed case looks for.
        grid->addWidget(tile, i / 3, i % 3);
    }
}

TEST(UnequalGridButtons, FindsATileOrKeyUnlikeItsEquals)
{
    const std::vector<Case> cases {
        { "two equal rows of tiles", [](QWidget& root) { tiles(root, 0); }, QString() },
        { "the second row squeezed", [](QWidget& root) { tiles(root, 40); },
            QStringLiteral("QPushButton 'Nº4' at row 1, column 0 is") },
        { "a key of four columns among keys of one",
            [](QWidget& root) {
                auto* grid = new QGridLayout(&root);
                for (int column = 0; column < 4; ++column) {
                    grid->addWidget(new QPushButton(QString::number(column)), 0, column);
                }
                // The key spans columns 0 to 3 and is as wide as the four above it together. It
                // differs by its span, so it must not be held against keys of one column.
                grid->addWidget(new QPushButton(QStringLiteral("DEL")), 1, 0, 1, 4);
            },
            QString() },
    };
    expect_reports(cases, [](QWidget& root) { return unequal_grid_buttons(root); });
}

// A bar 300 by 60 with a 5-pixel border rounded by 30, its button of 50 at the right end of its inside.
QPushButton* bar_with_button(QWidget& root, const QString& button_style)
{
    // Inside the border the bar is 290 by 50, and its round end there has a radius of 30 - 5 = 25.
    // The sheet has no selector, so it reaches the button too, except where the button's own style
    // names the same property.
    auto* bar = new QFrame(&root);
    bar->setGeometry(10, 10, 300, 60);
    bar->setStyleSheet(QStringLiteral("border: 5px solid #FFD400; border-radius:30px;"));
    // From 45 the button runs to 295, and from 5 down to 55: exactly up to the inner edge of the
    // 5-pixel border.
    QPushButton* button = button_at(bar, QRect(45, 5, 250, 50), QStringLiteral("Valider"));
    button->setStyleSheet(button_style);
    return button;
}

// The cases turn on half the height of the button: 25 for one of 50 pixels, which a radius of 30
// exceeds and one of 25 meets.
TEST(ControlsStandingOut, FindsASquareEndOverARoundOne)
{
    const std::vector<Case> cases {
        { "a radius too large for the button draws it square",
            [](QWidget& root) { bar_with_button(root, QStringLiteral("background:lightGrey;border-radius:30px;")); },
            QStringLiteral("QPushButton 'Valider' stands out of the rounded corners of QFrame") },
        { "a radius of half the button follows the inside of the round end",
            [](QWidget& root) { bar_with_button(root, QStringLiteral("background:lightGrey;border-radius:25px;")); },
            QString() },
        { "a button without a background of its own",
            [](QWidget& root) { bar_with_button(root, QStringLiteral("border:none;")); }, QString() },
        { "a round button as high as the bar over its end",
            [](QWidget& root) {
                // At the full height of 60 a radius of 30 is again half the button, so it is drawn
                // round. It ends at 47 + 250 = 297, within the bar's 300.
                bar_with_button(root, QStringLiteral("background:lightGrey;border-radius:30px;"))
                    ->setGeometry(47, 0, 250, 60);
            },
            QString() },
    };
    expect_reports(cases, [](QWidget& root) { return controls_standing_out(root); });
}

// A padlock of 120 pixels: its body in `body`, a keyhole in `keyhole`, transparent around them.
QPixmap padlock(const QColor& body, const QColor& keyhole)
{
    QPixmap picture(120, 120);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRect(20, 50, 80, 60);
    // The bow sits on the body: it starts at 15 and is 35 high, so it ends at 50, where the body
    // begins.
    painter.drawRect(35, 15, 50, 35);
    painter.setBrush(Qt::transparent);
    // Drawing a transparent colour over the bow in the normal mode would change nothing. The clear
    // mode erases instead and leaves bars 85 - 73 = 12 pixels wide around the opening.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawRect(47, 27, 26, 23);
    // Back to normal drawing, or the keyhole would be erased from the body and not painted in its
    // colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(keyhole);
    painter.drawEllipse(QPoint(60, 75), 7, 7);
    return picture;
}

QLabel* picture_on(QWidget& root, const QString& background, const QPixmap& picture)
{
    // Without a selector the background would be taken on by the label too, hence the label's own
    // "none" below, which lets the page show through around the picture.
    root.setStyleSheet(QStringLiteral("background: %1;").arg(background));
    auto* label = new QLabel(&root);
    label->setGeometry(100, 50, 160, 160);
    // The label is 160 pixels square, so a padlock of 120 is drawn at its own size with 20 pixels
    // of page on each side.
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: none;"));
    label->setPixmap(picture);
    return label;
}

// White on white leaves just the keyhole to see: about 154 of nearly 6000 painted pixels. The
// expected colours are in small letters, as the report writes them, even where the page's style
// has capitals.
TEST(HiddenPictures, FindsAPictureThatHardlyShowsOnItsPage)
{
    const std::vector<Case> cases {
        { "a white padlock on a white page, only its keyhole showing",
            [](QWidget& root) { picture_on(root, QStringLiteral("#FFFFFF"), padlock(Qt::white, Qt::black)); },
            QStringLiteral("stands out from #ffffff behind it") },
        { "a white padlock on a near-white page",
            [](QWidget& root) { picture_on(root, QStringLiteral("#f7f6f2"), padlock(Qt::white, Qt::black)); },
            QStringLiteral("stands out from #f7f6f2 behind it") },
        { "a black padlock on a white page",
            [](QWidget& root) { picture_on(root, QStringLiteral("#FFFFFF"), padlock(Qt::black, Qt::yellow)); },
            QString() },
        { "a white padlock on a dark page",
            [](QWidget& root) { picture_on(root, QStringLiteral("#09002E"), padlock(Qt::white, Qt::black)); },
            QString() },
        { "a white plate bearing a coloured name, on a white page",
            [](QWidget& root) {
                QPixmap logo(160, 60);
                // The corners outside the rounded plate stay transparent, so the picture is not an
                // opaque one and is judged.
                logo.fill(Qt::transparent);
                QPainter painter(&logo);
                painter.setBrush(Qt::white);
                painter.setPen(Qt::NoPen);
                painter.drawRoundedRect(QRect(0, 0, 160, 60), 10, 10);
                painter.setPen(QColor(0x77, 0xa4, 0x87));
                painter.setFont(pixel_font(40));
                painter.drawText(QRect(0, 0, 160, 60), Qt::AlignCenter, QStringLiteral("Dovrin"));
                // Painting has to end before the pixmap is handed on to the label.
                painter.end();
                picture_on(root, QStringLiteral("#FFFFFF"), logo);
            },
            QString() },
        { "an opaque picture is not judged",
            [](QWidget& root) {
                // White on white throughout, yet without any transparency: the picture must be
                // left out of the report although nothing of it stands out.
                QPixmap photo(120, 120);
                photo.fill(Qt::white);
                picture_on(root, QStringLiteral("#FFFFFF"), photo);
            },
            QString() },
    };
    // The check gets the window as drawn beside its widgets. The grab comes after the window was
    // shown and its events were run.
    expect_reports(cases, [](QWidget& root) { return hidden_pictures(root, root.grab().toImage()); });
}

} // namespace
} // namespace kelta::test
