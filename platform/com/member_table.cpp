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

HResult TableDispatch::invoke(DispId id, DispatchKind kind, std::vector<Variant>& args,
                              Variant* result) {
  const Member* member = findMember(table_, id);
  if (!member)
    return kMemberNotFound;
  const auto wanted = static_cast<uint8_t>(kind);
  if ((member->kinds & wanted) == 0)
    return kMemberNotFound;
  size_t expected = member->paramCount;
  if (kind == DispatchKind::propertyGet)
    expected = 0;
  if (kind == DispatchKind::propertyPut)
    expected = 1;
  if (args.size() != expected)
    return kBadParamCount;
  return invokeMember(*member, kind, args, result);
}

}  // namespace kvn::com
