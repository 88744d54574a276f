#pragma once
// MemberTable: the static description of a dispatch interface (member names, dispatch ids, which
// kinds each member accepts, its parameter count), and TableDispatch, a base for objects that
// answer name lookups from such a table and check kinds and argument counts before handing the
// call to their own code.
//
// The kinds a call may ask for: method, get, put, and method|get (a late-bound caller that does
// not know whether the name is a method or a property: a method with its parameter count, else
// a property read without arguments). A member that does not take the kind answers
// kMemberNotFound, a wrong argument count kBadParamCount, any other kind (none, get|put,
// unknown flags) kInvalidArgument; none of these reach the object's code.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/com/dispatch.h"

namespace kvn::com {

enum MemberKinds : uint8_t {
  kMethod = 1,
  kGet = 2,
  kPut = 4,
  kGetPut = kGet | kPut,
};

struct Member {
  std::string_view name;
  DispId id;
  uint8_t kinds;       // MemberKinds
  uint8_t paramCount;  // parameters of a method (a put always takes one, a get none)
};

// Case-insensitive lookup (ASCII letters); nullptr when absent.
const Member* findMember(std::span<const Member> table, std::u16string_view name);
const Member* findMember(std::span<const Member> table, DispId id);

class TableDispatch : public Dispatch {
 public:
  explicit TableDispatch(std::span<const Member> table) : table_(table) {}
  HResult getIdOfName(const std::u16string& name, DispId* id) override;
  // Checks the id, the kind and the argument count, then calls invokeMember.
  HResult invoke(DispId id, DispatchKind kind, std::vector<Variant>& args,
                 Variant* result) override;

 protected:
  // `kind` is exactly one of method, propertyGet and propertyPut, one the member takes, and
  // `args` holds its parameter count (a get none, a put one). The object checks the arguments'
  // types (kTypeMismatch for a value it cannot take).
  virtual HResult invokeMember(const Member& member, DispatchKind kind, std::vector<Variant>& args,
                               Variant* result) = 0;

 private:
  std::span<const Member> table_;
};

}  // namespace kvn::com
