#pragma once

#include "platform/com/ErrorInfo.h"
#include "platform/com/Errors.h"
#include "platform/value/Error.h"

#include <exception>
#include <type_traits>

namespace platform::com {

// Wraps the body of a method a host calls by name:
//     void clsThing::Run() { com::guarded([&] { ... }); }
// An error the body raises becomes the call's error info, which callByName raises again
// on the host's side with its number, source and description; the method then returns
// a default value. Exceptions must not cross Qt's meta-call frames or a library edge.
template <typename Body> auto guarded(Body&& body) -> std::invoke_result_t<Body&> {
    using Returned = std::invoke_result_t<Body&>;
    try {
        return body();
    } catch (const Error& e) {
        setErrorInfo(e);
    } catch (const std::exception& e) {
        setErrorInfo(unexpectedError(e.what()));
    } catch (...) {
        setErrorInfo(unexpectedError(nullptr));
    }
    if constexpr (!std::is_void_v<Returned>) return Returned{};
}

} // namespace platform::com
