#pragma once
// Dispatch: the late-bound object interface. A caller turns a member name into a dispatch id
// (names compare ignoring case) and invokes the member by id as a property get, a property put or
// a method. Arguments travel in declaration order (first parameter first); the callee may write
// to any of them, which is how [out] parameters such as an id come back. A get or a method with a
// result writes it to *result.
//
// Objects are held by std::shared_ptr: the last holder going away is the release. An object from
// another process is a proxy that implements this same interface (see activation.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/com/variant.h"

namespace kvn::com {

using DispId = int32_t;
inline constexpr DispId kUnknownDispId = -1;

// The kinds of invocation; the numbers are the usual automation flags.
enum class DispatchKind : uint16_t { method = 1, propertyGet = 2, propertyPut = 4 };

class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual HResult getIdOfName(const std::u16string& name, DispId* id) = 0;
  virtual HResult invoke(DispId id, DispatchKind kind, std::vector<Variant>& args,
                         Variant* result) = 0;
};

using DispatchPtr = std::shared_ptr<Dispatch>;

// Caller helpers.
HResult getIdOfName(Dispatch& object, const std::string& name, DispId* id);
HResult getProperty(Dispatch& object, DispId id, Variant* value);
HResult putProperty(Dispatch& object, DispId id, const Variant& value);
HResult callMethod(Dispatch& object, DispId id, std::vector<Variant>& args,
                   Variant* result = nullptr);
HResult callMethod(Dispatch& object, DispId id);

}  // namespace kvn::com
