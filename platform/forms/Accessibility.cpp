/*
 * Keeps the spoken names and descriptions of form controls in step with their captions and state.
 * Description parts are stored in a dynamic property on the control itself, so callers can change
 * one without knowing the others. Caption helpers reach the control through the label's buddy,
 * which must therefore be set before they run.
 */
#include "platform/forms/Accessibility.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>

namespace platform::forms {

namespace {

constexpr char kPartsProperty[] = "platformDescriptionParts";
// Must equal the number of DescriptionPart values, which index the stored list.
constexpr int kPartCount = 3;

} // namespace

QColor requiredCaptionColor() {
    return QColor(0xB0, 0x00, 0x00);
}

void setDescriptionPart(QWidget* control, DescriptionPart part, const QString& text) {
    QStringList parts = control->property(kPartsProperty).toStringList();
    while (parts.size() < kPartCount)
        parts << QString();
    parts[int(part)] = text;
    control->setProperty(kPartsProperty, parts);
    // Empty parts are left out: "Unknown location", "" and "Required" give "Unknown location.
    // Required".
    QStringList said;
    for (const QString& p : std::as_const(parts))
        if (!p.isEmpty()) said << p;
    const QString description = said.join(QStringLiteral(". "));
    if (control->accessibleDescription() != description)
        control->setAccessibleDescription(description);
    // The text box of an editable combo is what a screen reader reports as focused.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleDescription(description);
}

void markRequired(QLabel* caption) {
    QPalette p = caption->palette();
    // The disabled group keeps its own colour, so a disabled caption still looks disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::WindowText, requiredCaptionColor());
    caption->setPalette(p);
    if (QWidget* field = caption->buddy())
        setDescriptionPart(field, DescriptionPart::Required, QStringLiteral("Required"));
}

QString spokenCaption(const QLabel* caption) {
    QString text = caption->text();
    // Doubled ampersands are set aside first, or the removal would take them too: "R&&D &code"
    // becomes "R&D code".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

void nameComboEditors(QWidget* window) {
    for (QLabel* caption : window->findChildren<QLabel*>()) {
        auto* combo = qobject_cast<QComboBox*>(caption->buddy());
        // A name already set is kept, so repeated calls are harmless.
        if (combo && combo->lineEdit() && combo->lineEdit()->accessibleName().isEmpty())
            combo->lineEdit()->setAccessibleName(spokenCaption(caption));
    }
}

} // namespace platform::forms
