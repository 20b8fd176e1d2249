#pragma once

#include "platform/value/Value.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace platform::forms {
class DataCombo;
}

// The common module: small shared services every window calls.
namespace countwell::modMain {

// Sets gServerDate to the server's date-time as text, or to today's local date when
// the server cannot tell. Never fails.
void GetServerDate();

// Writes one line of the user activity log for gUserID. Errors reach the caller.
void SaveUserLog(const QString& activity);
// A window's opening or closing line. A database opened read-only takes none: on opening,
// the user is told (the file named) that lookups work and saving does not.
void SaveWindowLog(const QString& activity, bool opening);
// The same line sent with the connection's next statement that waits (a posting's commit),
// which raises its error.
void SaveUserLogLater(const QString& activity);

// Fills the combo with the current user's locations; shows its own errors.
void LoadLocation(platform::forms::DataCombo& combo);

// The code of the location of that name (compared as names are), none when there is no such
// location. Errors reach the caller.
std::optional<QString> LocationCodeByName(const QString& locationName);

// Turns a location name into its code. With the access check requested, a location
// the user is not assigned to fails (unless gAccessCode grants every location).
// Shows its own errors and returns false then.
bool ValidateLocation(const QString& locationName, QString& locationCode, bool checkAccess);

// The access check of ValidateLocation: gAccessCode grants every location, or gUserID is
// assigned to this one. Errors reach the caller.
bool UserMayUseLocation(const QString& locationCode);

// The item code of a known barcode, else the code itself. Errors reach the caller.
QString GetItemIDByBarcode(const QString& code);

platform::Value NullToDefault(const platform::Value& value, const platform::Value& fallback);

// The library's own error texts; it carries none, so every number gets the same text.
QString GetErrorText(int32_t number);

// Raises number + the object-error base, with the given source and GetErrorText.
[[noreturn]] void RaiseClassError(int32_t number, const QString& source);

} // namespace countwell::modMain
