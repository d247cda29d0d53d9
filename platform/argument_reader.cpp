/*
 * Reads a program's arguments against its table of declared options, and words the refusals and
 * the usage text from the same table. The arguments are walked once, left to right: an option is
 * looked up, takes its value from after the '=' or from the next argument, and has it checked
 * before it is stored. The first mistake ends the walk, and the caller's result is written only on
 * success.
 */
#include "platform/argument_reader.h"

#include "platform/edit_distance.h"
#include "platform/exit_status.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

bool isLong(const std::string& arg) { return arg.rfind("--", 0) == 0; }

const Option* declared(const CommandLine& line, const std::string& name) {
  // An argument such as "--=x" has the name part "--"; without the first test it would find the
  // declaration that is there only for the usage.
  for (const Option& o : line.options)
    if (o.name != "--" && (o.name == name || (!o.shortName.empty() && o.shortName == name)))
      return &o;
  return nullptr;
}

// The nearest declared option of the same kind, long or short.
std::string nearestOption(const CommandLine& line, const std::string& name) {
  std::vector<std::string> names;
  for (const Option& o : line.options)
    for (const std::string& n : {o.name, o.shortName})
      if (n != "--" && !n.empty() && isLong(n) == isLong(name)) names.push_back(n);
  size_t dashes = isLong(name) ? 2 : 1;
  // Compared without the dashes, so that these don't count as letters: "-rf" is looked up as "rf",
  // too short for a guess.
  std::vector<std::string> bare;
  for (const std::string& n : names) bare.push_back(n.substr(dashes));
  std::string nearest = nearestWord(name.substr(dashes), bare);
  return nearest.empty() ? "" : name.substr(0, dashes) + nearest;
}

// "NOVICE, REGULAR or EXPERT"
std::string listed(const Option& o) {
  std::string list;
  // The text for the other values counts as one last entry: LOW, HIGH and "a digit" make three,
  // "LOW, HIGH or a digit".
  size_t count = o.allowed.size() + (o.otherValues.empty() ? 0 : 1);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += i < o.allowed.size() ? o.allowed[i] : o.otherValues;
  }
  return list;
}

bool refuse(const CommandLine& line, const std::string& message, std::string* err) {
  *err = usageMistake(line, message);
  return false;
}

// The value as read: the listed value it names in any letter case, or
// itself when it is one of the others.
bool checkValue(const CommandLine& line, const Option& o, std::string* value, std::string* err) {
  // Without emptyIsMissing an empty value is judged like any other: against the list where there
  // is one, and accepted where there is none.
  if (value->empty() && o.emptyIsMissing) return refuse(line, o.name + " needs " + o.needs, err);
  if (o.allowed.empty()) return true;
  std::string upper = plainUpper(*value);
  for (const std::string& allowed : o.allowed)
    if (plainUpper(allowed) == upper) {
      *value = allowed;
      return true;
    }
  if (o.isOtherValue && o.isOtherValue(*value)) return true;
  std::string noun = o.valueNoun.empty() ? "value for " + o.name : o.valueNoun;
  return refuse(line, "unknown " + noun + " " + quoted(*value) + "; use " + listed(o), err);
}

}  // namespace

bool readArguments(const CommandLine& line, const std::vector<std::string>& args, Arguments* read,
                   std::string* err) {
  Arguments r;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool option = !optionsEnded && !a.empty() && a[0] == '-' && (a.size() > 1 || line.dashIsOption);
    if (!option) {
      r.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Only a long option is split, and at its first '=': "--config=a=b" gives the value "a=b",
    // while "-o=x" is looked up whole.
    size_t eq = isLong(a) ? a.find('=') : std::string::npos;
    std::string name = a.substr(0, eq);
    const Option* o = declared(line, name);
    if (!o) {
      std::string nearest = nearestOption(line, name);
      return refuse(line,
                    "unknown option " + quoted(a) +
                        (line.mode.empty() ? "" : " with " + line.mode) +
                        (nearest.empty() ? "" : "; did you mean " + quoted(nearest) + "?"),
                    err);
    }
    GivenOption g{o, "", i};
    if (o->value.empty()) {
      if (eq != std::string::npos)
        return refuse(line, o->valueRefused.empty() ? o->name + " takes no value" : o->valueRefused,
                      err);
    } else if (eq != std::string::npos) {
      g.value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value even if it is "--" or looks like an option. Moving `i` on
      // keeps it from being read twice; `at` already holds the option's own index.
      g.value = args[++i];
    } else {
      return refuse(line, o->name + " needs " + o->needs, err);
    }
    if (!o->value.empty() && !checkValue(line, *o, &g.value, err)) return false;
    r.options.push_back(g);
  }
  *read = r;
  return true;
}

bool given(const Arguments& read, const std::string& name) {
  // Compares the declared `name`, whichever form was typed: "-h" is found as "--help", and asking
  // for "-h" itself finds nothing there.
  for (const GivenOption& g : read.options)
    if (g.option->name == name) return true;
  return false;
}

std::string usageMistake(const CommandLine& line, const std::string& message,
                         const std::string& between) {
  return line.program + ": " + message + "\n" + between + "Try " + quoted(line.helpCommand) +
         " for more information.\n";
}

int usageRefused(Console& console, const std::string& mistake) {
  console.errorText(mistake);
  return kStatusUsage;
}

std::string usageText(const CommandLine& line) {
  std::string text = line.synopsis;
  const std::string indent(2 + line.helpColumn, ' ');
  for (const Option& o : line.options) {
    if (o.help.empty()) continue;
    std::string left = o.shown;
    if (left.empty())
      left = (o.shortName.empty() ? "" : o.shortName + ", ") + o.name +
             (o.value.empty() ? "" : " " + o.value);
    text += "  " + left;
    // At a column of 16, "--config FILE" (13 characters) is padded with 3 spaces; "--sample-text
    // CODE=TEXT" (23) doesn't fit, so its help follows after two.
    text += left.size() + 2 <= line.helpColumn ? std::string(line.helpColumn - left.size(), ' ')
                                               : std::string(2, ' ');
    for (char c : o.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    text += "\n";
  }
  return text + line.footer;
}

std::string nearestWord(const std::string& word, const std::vector<std::string>& words) {
  if (word.size() < 3) return "";
  std::string nearest;
  // Starting at 3 admits distances up to 2; of two equally near words the earlier one stays.
  size_t best = 3;
  for (const std::string& w : words) {
    size_t distance = editDistance(word, w);
    if (distance < best) {
      best = distance;
      nearest = w;
    }
  }
  return nearest;
}

}  // namespace plexbar
