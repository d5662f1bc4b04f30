#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{

class CustomerReview;
class Translator;

namespace vantrel
{

class Header;

// The vantrel end page: texts by the action, the customer review unless the customer dropped off, and one button
// back to Home, which also resets the review. The header's help button is hidden.
class End : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "End";

    using Page::Page;

    void build() override;
    void refresh_ui() override;
    void go_to_homepage();

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* container = nullptr;
    Header* header = nullptr;
    QLabel* title = nullptr;
    QLabel* instruction = nullptr;
    CustomerReview* notice_container = nullptr;
    QPushButton* back_home = nullptr;

private:
    void init_ui();
};

} // namespace vantrel
} // namespace kelta
