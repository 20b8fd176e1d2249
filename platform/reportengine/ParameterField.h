#pragma once

#include "platform/reportengine/ReportDefinition.h"
#include "platform/value/Value.h"

#include <QString>
#include <vector>

namespace platform::report {

// A parameter field of a report. Its value comes from AddCurrentValue, else from the
// report file's default; with neither, rendering fails ("missing parameter value"):
// this engine never prompts.
class ParameterField {
public:
    ParameterField(ParameterDef def, int* revision);

    // The name in its formula form, braces and question mark included: "{?Location}".
    QString ParameterFieldName() const { return QStringLiteral("{?") + m_def.name + u'}'; }
    QString Name() const { return m_def.name; }
    QString Prompt() const { return m_def.prompt; }
    FieldType ValueType() const { return m_def.type; }
    Value DefaultValue() const { return m_def.defaultValue; }

    // Makes the value the current value, converted to the field's type; a value that
    // does not read as that type raises platform::Error (errors::TypeMismatch). Text is
    // kept exactly as given, blanks included. A later call replaces the value.
    void AddCurrentValue(const Value& value);
    void ClearCurrentValue();
    bool HasCurrentValue() const { return !m_current.isEmpty(); }
    Value CurrentValue() const { return m_current; }

    // The current value, else the default; empty when there is neither.
    Value effectiveValue() const { return HasCurrentValue() ? m_current : m_def.defaultValue; }
    const ParameterDef& definition() const { return m_def; }

private:
    ParameterDef m_def;
    Value m_current;
    int* m_revision;
};

} // namespace platform::report
