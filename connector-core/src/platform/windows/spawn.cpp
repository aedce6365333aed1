/*
 * Starts programs in two ways that meet in `create_process`. `spawn_supervised` connects the
 * child's output and errors to pipes and puts it into a job that dies with this process;
 * `start_detached` does neither and lets go of the child at once. For a supervised child, the
 * caller drains the pipes with `read_pipe`, waits with `await_end` and then fetches the exit code
 * with `reap`.
 */
#include "platform/spawn.hpp"

#include <algorithm>
#include <array>

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/windows/win32.hpp"

namespace brisal_connector_core {
namespace {

/// Quotes by the rules with which the C runtime splits a command line again.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument has to become `""`, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t unit : argument) {
    // Backslashes are special only in front of a quote, where each must be doubled and the quote
    // gets one of its own. After one backslash, which is already in `text`, two more are added:
    // `\"` becomes `\\\"`.
    if (unit == L'"') text.append(backslashes + 1, L'\\');
    backslashes = unit == L'\\' ? backslashes + 1 : 0;
    text += unit;
  }
  // Backslashes at the end are doubled, or the last would escape the closing quote: `C:\my dir\`
  // becomes `"C:\my dir\\"`.
  return text.append(backslashes, L'\\') + L'"';
}

std::wstring command_line(const ProgramCall& call) {
  std::wstring line = L'"' + call.program.native() + L'"';
  for (const std::string& argument : call.arguments) line += L' ' + quoted(to_wide(argument));
  return line;
}

/// "NAME=value" entries sorted by name, each ended by a NUL, and one more NUL after the last.
std::wstring environment_block(std::vector<EnvironmentVariable> variables) {
  // Windows wants the names ordered without regard to case. `Path` has to come before `PROMPT`,
  // which a plain comparison would put first.
  std::ranges::sort(variables, {}, [](const auto& variable) { return ascii_upper(variable.name); });
  SecretText block;
  for (const auto& [name, value] : variables) {
    block.append(name + "=");
    block.append(value);
    block.push_back('\0');
  }
  // Without variables this is the block's only NUL, and the string's own terminator supplies the
  // second that the system looks for.
  block.push_back('\0');
  return to_wide(block);
}

struct Created {
  Handle process;
  Handle thread;
  DWORD id;
};

IoResult<Created> create_process(const ProgramCall& call, DWORD flags, STARTUPINFOW& startup) {
  if (!is_passable(call)) return fail(std::make_error_code(std::errc::invalid_argument));
  // Not const, because `CreateProcessW` may write into the command line it is given.
  std::wstring line = command_line(call);
  // Without an `environment` the child gets a null pointer and so inherits ours; an `environment`
  // with no variables gives it an empty one.
  std::wstring block = call.environment ? environment_block(*call.environment) : L"";
  const ScopeExit wipe_block([&] { wipe(block.data(), block.size() * sizeof(wchar_t)); });
  // A detached child sets no standard handles and therefore inherits none at all.
  const BOOL inherit_handles = (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
  PROCESS_INFORMATION created{};
  if (!CreateProcessW(call.program.c_str(), line.data(), nullptr, nullptr, inherit_handles,
                      flags | CREATE_UNICODE_ENVIRONMENT, call.environment ? block.data() : nullptr,
                      nullptr, &startup, &created)) {
    return fail_with_last_error();
  }
  return Created{own(created.hProcess), own(created.hThread), created.dwProcessId};
}

/// The child inherits its input, output and errors, and none of our sockets or other pipes.
IoResult<Created> create_with_streams(const ProgramCall& call, DWORD flags,
                                      std::array<HANDLE, 3> streams) {
  // A handle has to be inheritable before it may stand in the list below, and the list then keeps
  // every other inheritable handle from the child.
  for (HANDLE stream : streams) {
    SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  SIZE_T size = 0;
  // This call is meant to fail: it only reports how much storage the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<std::byte> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return fail_with_last_error();
  const ScopeExit release([&] { DeleteProcThreadAttributeList(attributes); });
  // The list keeps a pointer to `streams` and not a copy, so the array has to live until the
  // process is created.
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                 static_cast<void*>(streams.data()), sizeof streams, nullptr,
                                 nullptr)) {
    return fail_with_last_error();
  }

  // `cb` has to be the size of the extended structure, and `EXTENDED_STARTUPINFO_PRESENT` has to
  // be set, for the system to read the attribute list behind `StartupInfo`.
  STARTUPINFOEXW startup{.StartupInfo = {.cb = sizeof startup,
                                         .dwFlags = STARTF_USESTDHANDLES,
                                         .hStdInput = streams[0],
                                         .hStdOutput = streams[1],
                                         .hStdError = streams[2]},
                         .lpAttributeList = attributes};
  return create_process(call, flags | EXTENDED_STARTUPINFO_PRESENT, startup.StartupInfo);
}

struct Pipe {
  Handle read_end;
  Handle write_end;
};

IoResult<Pipe> make_pipe() {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  // Neither end is inheritable at first; `create_with_streams` changes that for the write ends
  // alone.
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return fail_with_last_error();
  return Pipe{own(read_end), own(write_end)};
}

/// We never close this job. Windows does when we end, however that comes, and kills its members.
HANDLE create_kill_on_close_job() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return job;
  }
  CloseHandle(job);
  return nullptr;
}

bool bind_child_to_job(const Handle& process) {
  // Created with the first child and kept. If that fails, the null is kept too, and later children
  // run with `bound_to_parent` false.
  static HANDLE job = create_kill_on_close_job();
  return job && AssignProcessToJobObject(job, raw(process));
}

}  // namespace

IoResult<Spawned> spawn_supervised(const ProgramCall& call) {
  // A child that reads its input finds the end at once instead of waiting.
  const Handle nothing = own(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
  if (!nothing) return fail_with_last_error();
  auto output = make_pipe();
  if (!output) return fail(output);
  auto errors = make_pipe();
  if (!errors) return fail(errors);

  // Suspended, so that it is in the job before it can start children of its own.
  auto child = create_with_streams(call, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                                   {raw(nothing), raw(output->write_end), raw(errors->write_end)});
  if (!child) return fail(child);
  const bool bound = bind_child_to_job(child->process);
  ResumeThread(raw(child->thread));
  // Only the read ends leave this function. Our copies of the write ends close on return, and they
  // must: while one is open, `read_pipe` would never see the end of the stream.
  return Spawned{.id = child->id,
                 .bound_to_parent = bound,
                 .process = std::move(child->process),
                 .output = std::move(output->read_end),
                 .errors = std::move(errors->read_end)};
}

IoResult<> start_detached(const ProgramCall& call) {
  STARTUPINFOW startup{.cb = sizeof startup};
  // Both handles are closed straight away, which does not affect the running child.
  if (const auto created = create_process(call, 0, startup); !created) return fail(created);
  return {};
}

void await_end(const Spawned& child) { WaitForSingleObject(raw(child.process), INFINITE); }

std::optional<int> reap(const Spawned& child) {
  DWORD code = 0;
  // Call this after `await_end`, since a running process yields the placeholder `STILL_ACTIVE` as
  // its code. The open handle keeps the code readable and the id reserved.
  if (!GetExitCodeProcess(raw(child.process), &code)) return std::nullopt;
  return static_cast<int>(code);
}

// Only requests the end, with exit code 1; `await_end` tells when it has come.
void terminate(const Spawned& child) { TerminateProcess(raw(child.process), 1); }

std::size_t read_pipe(const Handle& pipe, std::span<char> buffer) {
  // `ReadFile` fails once the last write end is closed and the pipe is empty, which leaves the
  // count at 0. The buffer must not be empty, or the count could never rise and end the loop.
  DWORD count = 0;
  // An empty write by the child arrives as an empty read, and is not the end.
  while (count == 0 &&
         ReadFile(raw(pipe), buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
  }
  return count;
}

}  // namespace brisal_connector_core
