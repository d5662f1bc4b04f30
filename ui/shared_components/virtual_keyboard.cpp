#include "ui/shared_components/virtual_keyboard.h"

#include "log/logger.h"
#include "src/config/dotenv.h"
#include "src/config/settings.h"
#include "src/utils/string_utils.h"
#include "ui/app_state.h"
#include "ui/error_report.h"
#include "ui/shared_components/pictures.h"
#include "ui/shared_components/text_room.h"

#include <QColor>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>

#include <exception>

namespace kelta
{
namespace
{

const QString DELETE_KEY = QStringLiteral("DEL");

const VirtualKeyboard::Grid FR_KEYBOARD = {
    { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
    { "A", "Z", "E", "R", "T", "Y", "U", "I", "O", "P" },
    { "Q", "S", "D", "F", "G", "H", "J", "K", "L", "M" },
    { "W", "X", "C", "V", "B", "N", "DEL" },
};

const VirtualKeyboard::Grid EN_KEYBOARD = {
    { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
    { "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P" },
    { "A", "S", "D", "F", "G", "H", "J", "K", "L", "Z" },
    { "X", "C", "V", "B", "N", "M", "DEL" },
};

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("VirtualKeyboard"));
}

// The stock drop shadow, drawn once for as long as its key looks the same: blurring 37 shadows again was most of
// what showing a code page cost.
class KeyShadow : public QGraphicsDropShadowEffect
{
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
        if (source.isNull()) {
            return;
        }
        if (source.devicePixelRatio() != 1.0) {
            QGraphicsDropShadowEffect::draw(painter);
            return;
        }
        const QImage look = source.toImage();
        if (m_drawn.isNull() || look != m_look) {
            // The stock effect draws the shadow and the key at the key's place on the screen: that place is the
            // picture's origin here.
            QImage drawn(source.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter on_picture(&drawn);
            on_picture.setWindow(QRect(offset, source.size()));
            on_picture.setViewport(drawn.rect());
            QGraphicsDropShadowEffect::draw(&on_picture);
            on_picture.end();
            m_look = look;
            m_drawn = std::move(drawn);
        }
        const QTransform placed = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->drawImage(offset, m_drawn);
        painter->setWorldTransform(placed);
    }

private:
    QImage m_look;
    QImage m_drawn;
};

// The fixed key height of a screen class; none for a class the keyboard does not know.
std::optional<int> key_height(const QString& screen_res)
{
    if (screen_res == QStringLiteral("1920")) {
        return 70;
    }
    if (screen_res == QStringLiteral("1280")) {
        return 60;
    }
    if (screen_res == QStringLiteral("1024")) {
        return 40;
    }
    return std::nullopt;
}

// What follows the key style so that keys of fixed `height` keep a line of their font whole: the padding above and
// below that leaves it room, where the written padding does not. Nothing where it does, or where the style gives the
// font size, margin or padding in another form than one pixel value.
QString fitting_key_padding(const QString& style, const QFont& font, std::optional<int> height)
{
    const auto pixels = [&style](const char* name) -> std::optional<int> {
        const QRegularExpression declaration(QStringLiteral("\n\\s*%1: (\\d+)px;\n").arg(QLatin1String(name)));
        const QRegularExpressionMatch match = declaration.match(style);
        return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
    };
    const std::optional<int> size = pixels("font-size");
    const std::optional<int> margin = pixels("margin");
    const std::optional<int> padding = pixels("padding");
    if (!height || !size || !margin || !padding) {
        return QString();
    }
    QFont key_font(font);
    key_font.setPixelSize(*size);
    const int fitting = fitting_padding(key_font, *height, *margin, *padding);
    return fitting == *padding ? QString() : QStringLiteral("padding-top: %1px; padding-bottom: %1px;").arg(fitting);
}

} // namespace

VirtualKeyboard::VirtualKeyboard(QLineEdit* input_receiver, const AppState& app_state, const ThemeValue& theme)
    : QWidget(nullptr)
{
    dotenv::load_default_dotenv();
    this->input_receiver = input_receiver;
    language = app_state.language();
    screen_res = settings::screen_res_text(QStringLiteral("1024"));
    this->theme = theme;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    initUI();
}

void VirtualKeyboard::initUI()
{
    // Parented at once, so that a key missing from the theme further on leaves nothing behind.
    m_layout = new QGridLayout(this);
    en_keyboard = EN_KEYBOARD;
    fr_keyboard = FR_KEYBOARD;
    addKeys();

    QString style = key_style();
    if (screen_res == QStringLiteral("1024")) {
        style.replace(QStringLiteral("margin: 5px;"), QStringLiteral("margin: 2px;"));
        style.replace(QStringLiteral("padding: 12px;"), QStringLiteral("padding: 6px;"));
        style.replace(QStringLiteral("height: 40px;"), QStringLiteral("height: 30px;"));
    }
    // The 40-pixel keys of the smallest screen leave a theme's font less room than it needs with the theme's padding:
    // the padding above and below the letters gives way there.
    style += fitting_key_padding(style, font(), key_height(screen_res));
    // Bare declarations: Qt applies them to the keyboard and to every key inside it, later builds included.
    setStyleSheet(style);
}

QString VirtualKeyboard::key_style() const
{
    const ThemeValue& style = theme["virtual_keyboard"];
    // A text comparison: "2560" and "800" take the large font too.
    const char* font_size_key
        = settings::text_sorts_after(QStringLiteral("1920"), screen_res) ? "font-size" : "font-size-screen-1920";
    const QString indent(12, QLatin1Char(' '));
    QString text = QStringLiteral("\n");
    const auto line = [&](const QString& name, const ThemeValue& value) {
        text += indent + name + QStringLiteral(": ") + to_text(value) + QStringLiteral(";\n");
    };
    line(QStringLiteral("font-size"), style[font_size_key]);
    line(QStringLiteral("color"), style["color"]);
    line(QStringLiteral("background-color"), style["background-color"]);
    line(QStringLiteral("border-radius"), style["border-radius"]);
    line(QStringLiteral("margin"), style["margin"]);
    line(QStringLiteral("padding"), style["padding"]);
    return text + QString(8, QLatin1Char(' '));
}

void VirtualKeyboard::addKeys()
{
    const QString delete_icon = QStringLiteral("ui/assets/img/") + to_text(theme["delete_button"]);

    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* key = item->widget()) {
            // The key may be the one whose click asked for this rebuild: it must outlive its own handler.
            key->setParent(nullptr);
            key->deleteLater();
        }
        delete item;
    }

    set_keyboard();
    const std::optional<int> height = key_height(screen_res);
    for (int r = 0; r < m_keys.size(); ++r) {
        const QStringList& row = m_keys[r];
        for (int c = 0; c < row.size(); ++c) {
            const QString label = row[c];
            auto* button = new QPushButton(label);
            button->setCursor(Qt::PointingHandCursor);
            connect(button, &QPushButton::clicked, this, [this, label] {
                try {
                    keyPressed(label);
                } catch (const std::exception& e) {
                    // The receiver's own listeners run inside the press; nothing leaves the click.
                    KLOG_ERROR(logger(), "Erreur lors de l'appui sur la touche %s: %s", label, error_text(e));
                }
            });
            if (height) {
                button->setFixedHeight(*height);
            }
            if (label == DELETE_KEY) {
                button->setIcon(cached_icon(delete_icon));
                button->setIconSize(QSize(23, 23));
                button->setText(QString());
                m_layout->addWidget(button, r, c, 1, 4);
            } else {
                m_layout->addWidget(button, r, c);
            }
            add_shadow_to_button(button);
        }
    }
}

void VirtualKeyboard::set_keyboard()
{
    m_keys = grid_for(language);
}

const VirtualKeyboard::Grid& VirtualKeyboard::grid_for(const QString& code) const
{
    return code == QStringLiteral("FR") ? fr_keyboard : en_keyboard;
}

bool VirtualKeyboard::laid_out_for_language() const
{
    qsizetype count = 0;
    for (const QStringList& row : m_keys) {
        count += row.size();
    }
    return count > 0 && m_keys == grid_for(language) && m_layout->count() == count;
}

void VirtualKeyboard::keyPressed(const QString& key)
{
    if (input_receiver.isNull()) {
        return;
    }
    const QString text = input_receiver->text();
    input_receiver->setText(key == DELETE_KEY ? without_last_character(text) : text + key);
}

void VirtualKeyboard::add_shadow_to_button(QPushButton* button)
{
    auto* shadow = new KeyShadow(button);
    shadow->setBlurRadius(15);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(30, 30, 30, 30));
    button->setGraphicsEffect(shadow);
}

} // namespace kelta
