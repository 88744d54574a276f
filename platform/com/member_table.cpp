#include "platform/com/member_table.h"

namespace kvn::com {

namespace {
char16_t lower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool equalsIgnoringCase(std::string_view ascii, std::u16string_view name) {
  if (ascii.size() != name.size())
    return false;
  for (size_t i = 0; i < ascii.size(); ++i) {
    if (lower(static_cast<char16_t>(static_cast<unsigned char>(ascii[i]))) != lower(name[i])) {
      return false;
    }
  }
  return true;
}
}  // namespace

const Member* findMember(std::span<const Member> table, std::u16string_view name) {
  for (const Member& member : table) {
    if (equalsIgnoringCase(member.name, name))
      return &member;
  }
  return nullptr;
}

const Member* findMember(std::span<const Member> table, DispId id) {
  for (const Member& member : table) {
    if (member.id == id)
      return &member;
  }
  return nullptr;
}

HResult TableDispatch::getIdOfName(const std::u16string& name, DispId* id) {
  if (!id)
    return kPointer;
  const Member* member = findMember(table_, name);
  if (!member) {
    *id = kUnknownDispId;
    return kUnknownName;
  }
  *id = member->id;
  return kOk;
}

namespace {

// The one kind a call of `kind` with `count` arguments makes of the member, or the error that
// answers it. A caller that does not know whether a name is a method or a property asks for
// method|get; the member's table entry then decides.
HResult resolveKind(const Member& member, uint16_t kind, size_t count, DispatchKind* resolved) {
  const auto method = static_cast<uint16_t>(DispatchKind::method);
  const auto get = static_cast<uint16_t>(DispatchKind::propertyGet);
  const auto put = static_cast<uint16_t>(DispatchKind::propertyPut);
  const bool hasMethod = (member.kinds & kMethod) != 0;
  const bool hasGet = (member.kinds & kGet) != 0;
  const bool hasPut = (member.kinds & kPut) != 0;
  if (kind == method || kind == (method | get)) {
    if (hasMethod && count == member.paramCount) {
      *resolved = DispatchKind::method;
      return kOk;
    }
    if (kind == (method | get) && hasGet && count == 0) {
      *resolved = DispatchKind::propertyGet;
      return kOk;
    }
    return hasMethod || (kind != method && hasGet) ? kBadParamCount : kMemberNotFound;
  }
  if (kind == get || kind == put) {
    if (!(kind == get ? hasGet : hasPut))
      return kMemberNotFound;
    if (count != (kind == get ? 0u : 1u))
      return kBadParamCount;
    *resolved = static_cast<DispatchKind>(kind);
    return kOk;
  }
  return kInvalidArgument;  // no kind, or one that is none of these (get|put among them)
}

}  // namespace

HResult TableDispatch::invoke(DispId id, DispatchKind kind, std::vector<Variant>& args,
                              Variant* result) {
  const Member* member = findMember(table_, id);
  if (!member)
    return kMemberNotFound;
  DispatchKind resolved = DispatchKind::method;
  if (const HResult hr = resolveKind(*member, static_cast<uint16_t>(kind), args.size(), &resolved);
      failed(hr)) {
    return hr;
  }
  return invokeMember(*member, resolved, args, result);
}

}  // namespace kvn::com
