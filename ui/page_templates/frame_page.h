#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

namespace kelta
{

class Translator;

// What the end, help, lock and unlock pages keep alike: the asset folder, the translator of their section and
// the screen class, SCREEN_RES read as a whole number.
class FramePage : public Page
{
    Q_OBJECT

public:
    using Page::Page;

    QString company;
    std::shared_ptr<Translator> translator;
    qint64 screen_resolution = 0;
    bool is_large_screen = false;

protected:
    // The first steps of build(): the selected theme must exist (KeyError), the asset folder, the translator of
    // `section`, and SCREEN_RES ("1024" when unset, ValueError when it is no whole number), large above 1280.
    void take_frame(const QString& section);
};

} // namespace kelta
