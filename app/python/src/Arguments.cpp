/*
 * Turns Python keyword arguments into settings by writing them as command-line arguments and
 * running the command line's own parsers on them. Each of the three public functions builds a
 * table of options whose actions store into its result, and Apply then checks the names, makes the
 * arguments and parses them. Rules that involve several options wait until parsing is done, since
 * keywords come in any order. Errors leave as Failure, with a type that tells a wrong name or
 * switch from a refused value or an unreadable mask.
 */
#include "Arguments.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ExportOptions.h"
#include "Failure.h"
#include "MemoryLimit.h"
#include "Options.h"
#include "TraceFlags.h"
#include "WorkPool.h"
#include "core/Mask.h"
#include "core/OptionRules.h"
#include "picture/Error.h"

namespace py = pybind11;

namespace pyimgenv {

namespace {

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// The option's text of a value.
std::string OptionText(py::handle value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
    std::string text;
    // The region (10, 20, 300, 40) becomes "10,20,300,40".
    for (py::handle item : value) text += (text.empty() ? "" : ",") + py::str(item).cast<std::string>();
    return text;
  }
  return py::str(value);
}

// The pointer returned leads into options and is good only while that vector stays unchanged;
// nullptr means no such name.
const cli::Option* Named(const std::string& option, const std::vector<cli::Option>& options) {
  for (const cli::Option& o : options)
    for (const std::string& name : o.names)
      if (name == option) return &o;
  return nullptr;
}

// The command line of the keyword arguments ("--name=VALUE", "--switch").
std::vector<std::string> CommandLine(const char* szFunction, const py::dict& kwargs,
                                     const std::vector<cli::Option>& options) {
  std::vector<std::string> args;
  for (const auto& [key, value] : kwargs) {
    const std::string name = py::str(key);
    std::string option = "--" + name;
    for (char& c : option) c = c == '_' ? '-' : c;
    // Python can pass a name with a dash through ** unpacking. It is refused, so that
    // pen_tolerance is the one spelling of --pen-tolerance.
    const cli::Option* o = name.find('-') == std::string::npos ? Named(option, options) : nullptr;
    if (!o)
      throw Failure(FailureType::kType, std::string(szFunction) +
                                            "() got an unexpected keyword argument '" + name + "'");
    // Comes after the name check, so an unknown name is an error even when its value is None.
    if (value.is_none()) continue;
    if (o->bTakesValue) {
      // Kept in one argument with its option, so a value that begins with a dash, such as -40, is
      // not taken for an option.
      args.push_back(option + "=" + OptionText(value));
    } else if (!PyBool_Check(value.ptr())) {
      // Only a real bool will do: 1 or "yes" is refused rather than judged by its truth. False
      // adds no argument, the same as leaving the switch out.
      throw Failure(FailureType::kType, std::string(szFunction) + "() takes True or False for " +
                                            name + ", not " + TypeName(value));
    } else if (value.cast<bool>()) {
      args.push_back(option);
    }
  }
  return args;
}

void Apply(const char* szFunction, const py::dict& kwargs, const std::vector<cli::Option>& options) {
  // Outside the try because CommandLine throws Failure itself; only the parsers' UsageError needs
  // turning into one.
  const std::vector<std::string> args = CommandLine(szFunction, kwargs, options);
  try {
    cli::ParseOptions(args, options);
  } catch (const cli::UsageError& e) {
    throw Failure(FailureType::kUsage, e.what());
  }
}

// --branch as the command line takes it: of the curve given, or of curve 1
// that --auto alone traces. Throws cli::UsageError with its message.
void CheckBranch(bool bAuto, const std::optional<trace::Edge>& edge, const std::optional<curves::Branch>& branch,
                 TraceSettings& s) {
  if (!branch) return;
  const trace::TraceOptions& given = s.request.options;
  // auto=True with branch= and nothing else that picks a curve selects the first curve, index 0.
  // Add pen= or region= and no curve is chosen, so the branch is refused below.
  if (bAuto && !s.curve && !given.region && !given.pen && !given.bRegionAuto && !given.bPenAuto && !edge)
    s.curve = cli::CurveChoice{0, std::nullopt, false, true};
  if (!s.curve) throw cli::UsageError("--branch chooses a branch of a loop the curve finder found: give --curve or --auto");
  // Set on the curve chosen by --curve or just above, whose other fields stay as they are.
  s.curve->branch = *branch;
}

}  // namespace

TraceSettings TraceSettingsOf(const char* szFunction, const py::kwargs& kwargs) {
  TraceSettings s;
  // A reference into s, so the actions below and the later assignments to given all change the
  // result returned.
  trace::TraceOptions& given = s.request.options;
  bool bAuto = false;
  // The edge, mask, sheet and branch are held apart while parsing, because applying them depends
  // on other options or has to follow a set order.
  std::optional<trace::Edge> edge;
  std::string mask;
  std::optional<cli::SheetChoice> sheet;
  std::optional<curves::Branch> branch;
  // The trace command's options that shape one envelope, with its parsers.
  std::vector<cli::Option> options = {
      {{"--threshold"}, true, [&](auto& v) { given.dThreshold = cli::ParseThreshold(v); }},
      {{"--linear"}, false, [&](auto&) { s.request.shaping.bDecibel = false; }},
      {{"--range"}, true,
       [&](auto& v) {
         s.request.shaping.dRange = cli::ParseRange(v);
         s.request.shaping.bRangeGiven = true;
       }},
      {{"--x-axis"}, true, [&](auto& v) { s.request.calibration.x = cli::ParseXAxis(v); }},
      {{"--y-axis"}, true, [&](auto& v) { s.request.calibration.y = cli::ParseYAxis(v); }},
      {{"--auto"}, false, [&](auto&) { bAuto = true; }},
      {{"--region"}, true, [&](auto& v) { cli::ParseRegion(v, given); }},
      {{"--pen"}, true, [&](auto& v) { cli::ParsePen(v, given); }},
      {{"--pen-tolerance"}, true, [&](auto& v) { given.dPenTolerance = cli::ParsePenTolerance(v); }},
      {{"--edge"}, true, [&](auto& v) { edge = cli::ParseEdge(v); }},
      {{"--trim"}, false, [&](auto&) { given.bTrim = true; }},
      {{"--mask"}, true, [&](auto& v) { mask = v; }},
      {{"--sheet"}, true, [&](auto& v) { sheet = cli::ParseSheet(v); }},
      {{"--curve"}, true, [&](auto& v) { s.curve = cli::ParseCurve(v); }},
      {{"--branch"}, true, [&](auto& v) { branch = cli::ParseBranch(v); }}};
  for (cli::Option& o : cli::TimeOptions(s.time)) options.push_back(std::move(o));
  Apply(szFunction, kwargs, options);
  if (s.curve && s.curve->bAll)
    throw Failure(FailureType::kUsage, std::string(szFunction) + "() traces one curve of a picture: not curve=\"all\"; "
                                       "trace each of curves() with curve=N");
  try {
    // Both checks run before FromCommandLine replaces given, so CheckBranch sees only what the
    // caller's options set.
    cli::CheckTimeAxis(s.request.calibration, s.time.duration);
    CheckBranch(bAuto, edge, branch, s);
  } catch (const cli::UsageError& e) {
    throw Failure(FailureType::kUsage, e.what());
  }
  given = core::FromCommandLine(given, bAuto, edge);
  // In the command line's order: the mask read once, then the sheet chosen.
  if (!mask.empty()) {
    // The file is read only after the options have passed their checks, so a refused value is
    // reported before a bad mask. The mask is shared and const: copies of the options refer to the
    // same one.
    try {
      given.mask = std::make_shared<const trace::Mask>(trace::ReadMask(mask));
    } catch (const imgenv::Error& e) {
      throw Failure(FailureType::kPicture, e.what());
    }
  }
  // Works on options that already hold the mask, and its result replaces them whole.
  if (sheet) given = cli::WithSheetChoice(given, *sheet);
  return s;
}

PoolSettings PoolSettingsOf(py::handle jobs, py::handle memory) {
  PoolSettings s;
  const std::vector<cli::Option> options = {
      {{"--jobs"}, true, [&](auto& v) { s.nJobs = cli::ParseCount("--jobs", v, 1, cli::kMaxJobs); }},
      {{"--memory"}, true, [&](auto& v) { s.nMemory = cli::ParseMemorySize("--memory", v); }}};
  // The two values go through the same path as keywords: jobs=8 becomes "--jobs=8", and None adds
  // no argument, which leaves the field at 0.
  py::dict given;
  given["jobs"] = jobs;
  given["memory"] = memory;
  Apply("trace_many", given, options);
  return s;
}

exports::ExportChoice ExportChoiceOf(py::handle format, const py::kwargs& kwargs) {
  exports::ExportChoice choice;
  std::vector<cli::Option> options = cli::TimeOptions(choice);
  for (cli::Option& o : cli::FormatOptions(choice)) options.push_back(std::move(o));
  // A copy, so that adding format does not change the caller's dictionary. PyDict_Copy returns a
  // new reference, which steal takes over without counting it again.
  py::dict given = py::reinterpret_steal<py::dict>(PyDict_Copy(kwargs.ptr()));
  given["format"] = format;
  // The format is parsed in the same pass as the time axis and the formats' settings, so a refused
  // one gives the same kind of Failure.
  Apply("export", given, options);
  return choice;
}

}  // namespace pyimgenv
