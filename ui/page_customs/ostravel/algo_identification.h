#pragma once

#include "ui/page_templates/algo_identification.h"

#include <QString>

class QPushButton;

namespace kelta
{

class ThemeValue;

namespace ostravel
{

using AlgoIdentificationTemplate = kelta::Algo_identification;

// The style sheet of the QR-code button of the edition's two-part code pages, from the theme's
// code_basic_validation / go_to_qrcode colours, inserted as the theme holds them.
QString QRCODE_VALIDATION_STYLE(const ThemeValue& theme);

// Adds the edition's QR-code button, with `text`, at the bottom of `page`'s main layout: 100 pixels high, the whole
// width, in 24-point DemiBold. The caller connects its click.
QPushButton* add_qrcode_button(QWidget* page, const ThemeValue& theme, const QString& text);

// The template's first page of the two-part code with a button at the bottom that leaves the typed first part and
// goes to the QR-code page.
class Algo_identification : public AlgoIdentificationTemplate
{
    Q_OBJECT

public:
    using AlgoIdentificationTemplate::AlgoIdentificationTemplate;

    void init_ui() override;
    void refresh_ui() override;

    virtual void go_to_qrcode_validation();

    QPushButton* qrcode_validation = nullptr;
};

} // namespace ostravel
} // namespace kelta
