/*
 * Converts a value given for a report parameter to the field's declared type and keeps it as the
 * current value. A value that cannot be converted is turned into one report error that names the
 * field and the type it takes. Both methods that change the current value also raise a revision
 * counter that belongs to the caller and is reached by pointer, so the counter must outlive the
 * field.
 */
#include "platform/reportengine/ParameterField.h"

#include "platform/reportengine/ReportErrors.h"
#include "platform/value/Conversions.h"

namespace platform::report {

namespace {

const char* typeText(FieldType t) {
    switch (t) {
    case FieldType::Text:
        return "text";
    case FieldType::Integer:
        return "a whole number";
    case FieldType::Number:
        return "a number";
    case FieldType::Currency:
        return "an amount of money";
    case FieldType::Date:
        return "a date";
    case FieldType::Boolean:
        return "true or false";
    }
    return "";
}

} // namespace

ParameterField::ParameterField(ParameterDef def, int* revision)
    : m_def(std::move(def)), m_revision(revision) {}

void ParameterField::AddCurrentValue(const Value& value) {
    Value v;
    try {
        // Raised inside the try, so Null ends in the same report error as a failed conversion.
        if (value.isNull()) throw Error::standard(Error::InvalidUseOfNull);
        switch (m_def.type) {
        case FieldType::Text:
            v = Value(value.toText());
            break;
        case FieldType::Integer: {
            if (!value.isNumber() && !isNumeric(value)) throw Error::standard(Error::TypeMismatch);
            // Converted through 32 bits but stored as a 64-bit integer.
            v = Value(int64_t(value.toInt32()));
            break;
        }
        case FieldType::Number:
            if (!value.isNumber() && !isNumeric(value)) throw Error::standard(Error::TypeMismatch);
            v = Value(value.toDouble());
            break;
        case FieldType::Currency:
            if (!value.isNumber() && !isNumeric(value)) throw Error::standard(Error::TypeMismatch);
            v = Value(value.toCurrency());
            break;
        case FieldType::Date:
            v = Value(value.toDate());
            break;
        case FieldType::Boolean:
            v = Value(value.toBool());
            break;
        }
    } catch (const Error&) {
        throw reportError(
            errors::TypeMismatch,
            QStringLiteral("The value \"%1\" is not accepted for the parameter field %2, "
                           "which takes %3.")
                .arg(value.isNull() ? QStringLiteral("Null") : value.toText(), ParameterFieldName(),
                     QLatin1String(typeText(m_def.type))));
    }
    // Reached only after a successful conversion: a refused value leaves the earlier one and the
    // revision as they were.
    m_current = v;
    ++*m_revision;
}

void ParameterField::ClearCurrentValue() {
    m_current = Value();
    ++*m_revision;
}

} // namespace platform::report
