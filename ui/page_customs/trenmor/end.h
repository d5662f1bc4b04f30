#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QHideEvent;
class QLabel;
class QTimer;

namespace kelta
{
class Translator;
}

namespace kelta::trenmor
{

// The last page of an opening: the logo, the end message and the time left, as minutes:seconds, before the minimum
// interval between openings allows the next one. It asks the interval rule every 100 ms, keeps its verdict in the
// application state's is_allowed_opening, and goes to "Home" once an opening is allowed and no time is left. Each
// showing forgets the holder's cells and bookings. Leaving the page otherwise stops the checks.
class End : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "End";
    static constexpr int CHECK_MS = 100;

    End(PageArgs args, PageServices services);
    ~End() override;

    void build() override;
    // Starts the checks again, the end message in the current language, and the holder's data cleared.
    void refresh_ui() override;

    void init_ui();
    void clear_uid_datas();

    QString company;
    std::shared_ptr<Translator> translator;
    QTimer* timer = nullptr;
    QFrame* global_container = nullptr;
    QLabel* end_message = nullptr;
    QLabel* time_successive_openings = nullptr;

public slots:
    void check_successive_openings();

protected:
    void hideEvent(QHideEvent* event) override;
};

// The count-down of `seconds_left` (more than 0): minutes and seconds, each on at least two digits ("02:05").
QString countdown_text(qint64 seconds_left);

} // namespace kelta::trenmor
