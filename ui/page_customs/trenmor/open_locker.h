#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QHideEvent;
class QLabel;
class QTimer;

namespace kelta
{
class Header;
class Translator;
} // namespace kelta

namespace kelta::trenmor
{

// Shown while the opened door stands open: the header, the locker picture and an instruction. It moves on to "End"
// by itself, once, 5000 ms after each showing; leaving it earlier cancels that move.
class Open_locker : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Open_locker";
    static constexpr int MOVE_ON_MS = 5000;

    Open_locker(PageArgs args, PageServices services);
    ~Open_locker() override;

    void build() override;
    // Starts the count again, and the texts in the current language.
    void refresh_ui() override;

    void init_ui();

    QString company;
    std::shared_ptr<Translator> translator;
    QTimer* timer = nullptr;
    Header* header = nullptr;
    QFrame* container = nullptr;
    QLabel* instruction = nullptr;

public slots:
    void go_to_end();

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace kelta::trenmor
