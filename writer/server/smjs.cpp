#include "writer/server/smjs.h"

#include <unistd.h>

#include "interfaces/smjs.h"
#include "writer/server/call_log.h"
#include "writer/server/fragment_list.h"
#include "writer/server/server_module.h"
#include "writer/server/shell_registration.h"

namespace kvn::writer {

namespace ids = kvn::interfaces::smjs;
using com::DispatchKind;
using com::HResult;
using com::Variant;

namespace {

// The shell registration's answer: the registry part never fails; the desktop's part can.
HResult desktopResult(bool done) {
  return done ? com::kOk : com::kFail;
}

}  // namespace

SMJS::SMJS(ServerModule* module) : com::TableDispatch(ids::kMembers), module_(module) {
  if (module_)
    module_->lock();
}

SMJS::~SMJS() {
  if (module_)
    module_->unlock();
}

SmjsJob SMJS::job() const {
  SmjsJob job;
  job.PosBegin = PosBegin_;
  job.PosEnd = PosEnd_;
  job.ID = ID_;
  job.action = action_;
  job.Freq = Freq_;
  job.percentX = percentX_;
  job.percentY = percentY_;
  job.FilePath = FilePath_.ansi();
  job.OutFilePath = OutFilePath_.ansi();
  job.FlagFilePath = FlagFilePath_.ansi();
  job.StatusFilePath = StatusFilePath_.ansi();
  job.InsertBitmapPath = InsertBitmapPath_.ansi();
  return job;
}

int32_t* SMJS::numberField(com::DispId id) {
  switch (id) {
    case ids::PosBegin:
      return &PosBegin_;
    case ids::PosEnd:
      return &PosEnd_;
    case ids::ID:
      return &ID_;
    case ids::action:
      return &action_;
    case ids::Freq:
      return &Freq_;
    case ids::percentX:
      return &percentX_;
    case ids::percentY:
      return &percentY_;
  }
  return nullptr;
}

StringPair* SMJS::stringField(com::DispId id) {
  switch (id) {
    case ids::FilePath:
      return &FilePath_;
    case ids::OutFilePath:
      return &OutFilePath_;
    case ids::FlagFilePath:
      return &FlagFilePath_;
    case ids::StatusFilePath:
      return &StatusFilePath_;
    case ids::RegisterExtPath:
      return &RegisterExtPath_;
    case ids::Ext:
      return &Ext_;
    case ids::InsertBitmapPath:
      return &InsertBitmapPath_;
  }
  return nullptr;
}

HResult SMJS::invokeMember(const com::Member& member, DispatchKind kind, std::vector<Variant>& args,
                           Variant* result) {
  // The table has checked the kind and the count already; a call that still does not fit is
  // refused here rather than read past its arguments.
  const size_t wanted = kind == DispatchKind::propertyPut ? 1
                        : kind == DispatchKind::method    ? member.paramCount
                                                          : 0;
  if (args.size() != wanted)
    return com::kBadParamCount;
  if (kind == DispatchKind::method) {
    logCall(member.name);
    return runMethod(member.id, args);
  }
  if (kind != DispatchKind::propertyGet && kind != DispatchKind::propertyPut)
    return com::kInvalidArgument;
  if (int32_t* number = numberField(member.id)) {
    if (kind == DispatchKind::propertyGet) {
      if (result)
        *result = Variant::fromInt32(*number);
      return com::kOk;
    }
    const auto value = args[0].toInt32();
    if (!value)
      return com::kTypeMismatch;
    *number = *value;
    logPut(member.name, std::to_string(*value));
    if (member.id == ids::action) {
      if (JobRunner* runner = jobRunner())
        runner->actionChosen(*value);
    }
    return com::kOk;
  }
  if (StringPair* text = stringField(member.id)) {
    if (kind == DispatchKind::propertyGet) {
      if (result)
        *result = Variant::fromString(text->wide());
      return com::kOk;
    }
    auto value = args[0].toString();
    if (!value)
      return com::kTypeMismatch;
    text->set(std::move(*value));
    logPut(member.name, com::utf16ToUtf8(text->wide()));
    return com::kOk;
  }
  return com::kMemberNotFound;
}

HResult SMJS::runMethod(com::DispId id, std::vector<Variant>& args) {
  switch (id) {
    case ids::GetID:
      args[0] = Variant::fromInt32(static_cast<int32_t>(getpid()));
      break;
    case ids::dxPushFile:
      fragmentList().push(com::utf8ToUtf16(FilePath_.ansi()), PosBegin_, PosEnd_);
      break;
    case ids::dxRip:
      if (JobRunner* runner = jobRunner())
        runner->dxRip(job());
      break;
    case ids::Rip:
      if (JobRunner* runner = jobRunner()) {
        SmjsJob current = job();
        runner->Rip(current);
        ID_ = current.ID;
      }
      break;
    case ids::RegisterExt:
      return desktopResult(writer::RegisterExt(Ext_.ansi(), RegisterExtPath_.ansi()));
    case ids::RestoreExt:
      return desktopResult(writer::RestoreExt(Ext_.ansi()));
    case ids::RegisterStartup:
      return desktopResult(writer::RegisterStartup(RegisterExtPath_.ansi()));
    case ids::RestoreStartup:
      return desktopResult(writer::RestoreStartup());
  }
  return com::kOk;
}

}  // namespace kvn::writer
