/*
 * Searches a picture for curves once, picks some of them by number, colour or confidence, and
 * hands each to TracePicture with a tracer bound to that curve. ParseCurve and ParseBranch build
 * the choice from the command line, and Chosen turns it into indexes into the found curves.
 * TraceCurves joins these steps and gathers values, warnings and the -v text of the curves in one
 * outcome. Search and trace must read the same pixels, masked or prepared alike, because an index
 * means something only for the search it came from.
 */
#include "TraceCurves.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/Colour.h"
#include "core/Curves.h"
#include "core/Mask.h"
#include "core/Sheet.h"
#include "Options.h"
#include "picture/Error.h"

namespace cli {

namespace {

// --curve all: the curves at least this likely (curve 1 whatever it is).
constexpr double kLikely = 0.7;
// --curve COLOUR: the nearest curve within this colour distance (CIE76).
constexpr double kColourReach = 25.0;

// The curves of the picture with the mask's pixels taken for paper.
curves::Found Find(const std::string& picture, const trace::Mask* mask) {
  if (!mask) return curves::FindCurves(picture);
  trace::MaskedRows rows(picture, *mask);
  return curves::FindCurves(rows);
}

// Opens the masked rows anew, as the reader used by Find is gone by now. The mask must be the one
// given to Find, or found would describe other pixels.
trace::TraceResult TraceOne(const std::string& picture, const trace::Mask* mask, const curves::Found& found,
                            std::size_t index, curves::Branch branch) {
  if (!mask) return curves::TraceFound(picture, found, index, branch);
  trace::MaskedRows rows(picture, *mask);
  trace::TraceResult result = curves::TraceFound(rows, found, index, branch);
  rows.Finish();
  return result;
}

}  // namespace

// The order of the tests decides: text of digits alone is a number and is not tried as a colour.
// Empty text has to be kept out of the number branch by hand, since find_first_not_of finds
// nothing in it either.
CurveChoice ParseCurve(const std::string& text) {
  CurveChoice c;
  if (text == "all") {
    c.bAll = true;
  } else if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    c.number = ParseCount("--curve", text, 1);
  } else if (const auto colour = colour::Parse(text)) {
    c.colour = colour;
  } else {
    throw UsageError("--curve " + text + ": give a curve's number (see imgenv curves), a colour or all");
  }
  return c;
}

curves::Branch ParseBranch(const std::string& text) {
  if (text == "upper") return curves::Branch::kUpper;
  if (text == "lower") return curves::Branch::kLower;
  throw UsageError("--branch " + text + ": give upper or lower");
}

std::vector<std::size_t> Chosen(const curves::Found& found, const CurveChoice& choice) {
  const std::size_t n = found.curves.size();
  std::vector<std::size_t> out;
  if (choice.bAll) {
    // Confidences 0.5, 0.9 and 0.6 give indexes 0 and 1: the first curve is exempt from the limit,
    // the third falls below it.
    for (std::size_t i = 0; i < n; ++i)
      if (i == 0 || found.curves[i].confidence >= kLikely) out.push_back(i);
  } else if (choice.colour) {
    const colour::Lab want = colour::ToLab(*choice.colour);
    // Starting at the reach makes one comparison do both jobs, nearest and near enough. A distance
    // of exactly 25 still counts, and of two equal distances the later curve wins: 30, 12, 12
    // gives index 2.
    double best = kColourReach;
    for (std::size_t i = 0; i < n; ++i)
      if (const double d = colour::DeltaE76(want, colour::ToLab(found.curves[i].colour)); d <= best) best = d, out = {i};
    if (out.empty())
      throw std::invalid_argument("no curve of a colour near " + colour::Format(*choice.colour) + ": " +
                                  std::to_string(n) + (n == 1 ? " curve" : " curves") + " found; see imgenv curves");
  } else {
    // Curve numbers start at 1 and indexes at 0, so number 2 gives index 1. A number of 0 without
    // bAuto must not get here: k - 1 would wrap round.
    const std::size_t k = static_cast<std::size_t>(choice.bAuto ? 1 : choice.number);
    if (k > n)
      throw std::invalid_argument("curve " + std::to_string(k) + " asked for, " + std::to_string(n) +
                                  (n == 1 ? " curve" : " curves") + " found; see imgenv curves");
    out.push_back(k - 1);
  }
  return out;
}

// Only the last extension is split off: "out/a.b.env" with 2 becomes "out/a.b-2.env".
std::string Numbered(const std::string& path, std::size_t k) {
  if (path == "-") return path;
  const std::filesystem::path p(path);
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(k) + p.extension().string())).string();
}

TraceOutcome TraceCurves(const std::string& picture, const std::string& shown, const std::string& output,
                         const std::string& plot, const TraceSettings& s, const CurveChoice& choice) {
  TraceOutcome total;
  // Refused before the picture is read. Numbered leaves "-" as it is, so several curves would end
  // up in the one stream.
  if (choice.bAll && (output == "-" || plot == "-")) {
    total.error = shown + ": --curve all writes an envelope (and a plot) per curve: give -o NAME.env, "
                            "--outdir or --plot DIR, not -";
    return total;
  }
  try {
    // A picture prepared first (a sheet flattened, after the mask) is searched
    // and traced as prepared.
    const trace::Mask* mask = s.request.options.mask.get();
    // Declared outside the loop because the tracers of all chosen curves read from it.
    std::optional<sheet::PreparedPicture> prepared;
    if (s.request.options.PreparesPicture()) prepared.emplace(picture, s.request.options);
    const pic::TBitmap* whole = prepared ? prepared->Whole() : nullptr;
    const std::string how = prepared ? prepared->How() : std::string();
    // The same three sources, in the same order of preference, as in the tracer below: the whole
    // bitmap, the prepared rows, then the file with its mask. Change both together.
    const curves::Found found = whole     ? curves::FindCurves(*whole)
                                : prepared ? curves::FindCurves(prepared->Rows())
                                           : Find(picture, mask);
    std::string list;
    for (const std::string& line : curves::ListCurves(found)) list += shown + ": curve " + line + "\n";
    list += shown + ": " + curves::DescribeSetAside(found.aside);
    if (found.curves.empty()) {
      total.error = shown + ": " + curves::NoCurve(found);
      return total;
    }
    const std::vector<std::size_t> chosen = Chosen(found, choice);
    // Set only once the choice fits, so a picture without curves or a choice that fails leaves
    // used empty.
    total.used = list;
    // Only --auto warns of rivals; with --curve the user has made the choice.
    if (const std::string several = curves::SeveralCurves(found); choice.bAuto && !several.empty())
      total.warnings.push_back(shown + ": " + several);
    for (std::size_t i : chosen) {
      // A fresh copy for each curve, so that nothing set for one carries over to the next.
      TraceSettings one = s;
      one.request.options.bTrim = true;  // the curve's own columns: the origin moves
      one.request.options = sheet::Unprepared(one.request.options);
      // Captures by reference, the loop's i included, so it must not be kept beyond this
      // iteration; TracePicture is called within it. With a prepared picture the file argument
      // goes unused.
      one.tracer = [&](const std::string& file) {
        if (!prepared) return TraceOne(file, mask, found, i, choice.branch);
        trace::TraceResult traced = whole ? curves::TraceFound(*whole, found, i, choice.branch)
                                          : curves::TraceFound(prepared->Rows(), found, i, choice.branch);
        traced.prepared = how;
        return traced;
      };
      const bool bNumbered = choice.bAll;
      // The suffix is the curve's number in the list, not its place among the chosen: with curves
      // 1 and 3 chosen, the names end in -1 and -3. An empty plot means none and must stay empty,
      // as Numbered would make a file name "-1" of it.
      TraceOutcome o = TracePicture(picture, shown, bNumbered ? Numbered(output, i + 1) : output,
                                    plot.empty() || !bNumbered ? plot : Numbered(plot, i + 1), one);
      if (!o.error.empty()) {
        total.error = o.error;
        return total;
      }
      const curves::Curve& c = found.curves[i];
      if (const std::string uncertain = curves::Uncertain(found, i); !uncertain.empty())
        o.warnings.push_back(shown + ": " + uncertain);
      total.nValues += o.nValues;
      // The outcome has room for one note: the last curve that has one wins.
      if (!o.note.empty()) total.note = o.note;
      for (std::string& w : o.warnings) total.warnings.push_back(std::move(w));
      // Cuts the leading "shown: " from the curve's own text, as the line already starts with it:
      // for "a.png", 5 + 2 = 7 characters. The min keeps substr from throwing when the text is
      // shorter than that.
      total.used += "\n" + shown + ": curve " + std::to_string(i + 1) + " (" + colour::Format(c.colour) + "): " +
                    o.used.substr(std::min(o.used.size(), shown.size() + 2));
    }
  } catch (const imgenv::Error& e) {
    // The file that was read is the picture as the user knows it.
    total.error = e.Path().empty() || e.Path() == picture ? e.Message(shown) : e.what();
  } catch (const std::invalid_argument& e) {
    // Chosen's messages do not name the picture, so it is added here. This handler has to stay
    // ahead of the one for std::exception, which would catch the same error and leave the name
    // out.
    total.error = shown + ": " + e.what();
  } catch (const std::bad_alloc&) {
    total.error = shown + ": not enough memory";
  } catch (const std::exception& e) {
    total.error = e.what();  // picture and file errors name their file
  }
  return total;
}

}  // namespace cli
