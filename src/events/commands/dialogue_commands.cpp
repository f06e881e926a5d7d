// The dialogue commands: a speaker's line in a text box, named speak
// styles, and the release of boxes held or paused.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/record_actions.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/game_state.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "utilities/constants.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/dialog/dialog.h"
#include "events/dialog/event_portrait.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The style flags a command may carry.
constexpr std::string_view kStyleFlags[] = {"low_priority", "hold", "no_popup", "fit", "no_talk", "no_sound", "autogray"};

// The style the command's own keywords give: `names` pairs each style field
// with the parameter that sets it.
SpeakStyle keyword_style(const CommandArguments& args, const FlagSet& flags,
                         std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
  // Only parameters that are present and hold a value enter the dictionary. The rest stay out of
  // the style, so that speak_style can tell a setting left out from one that was given and keep
  // the older value.
  Value fields = Value::dict();
  for (const auto& [field, parameter] : names)
    if (const EventArgument* argument = args.get(parameter); argument && !argument->is_none())
      fields.set_item(Value(field), argument->value());
  // Flags are gathered through kStyleFlags, so a command flag outside that list, such as
  // `no_block`, does not reach the style from here; speak tests that one itself.
  Value style_flags = Value::list();
  for (std::string_view flag : kStyleFlags)
    if (flags.contains(flag)) style_flags.push_back(Value(flag));
  fields.set_item("flags", std::move(style_flags));
  return SpeakStyle::restore(fields);
}

// Each "{command:...}" or "{c:...}" block of the text becomes a pause mark;
// its command is queued to run there, followed by an unpause of the box.
std::string take_inline_commands(Event& event, std::string text, const std::string& speaker) {
  // For speaker Ann, "Hi{c:wait;5} there" has its block at 2 to 11: the six characters from 5 on,
  // "wait;5", are queued, then "unpause;Ann", and the text becomes "Hi{p} there". The search
  // resumes one past the brace, so the new mark is passed over.
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    // This view points into `text`, so it is taken afresh on each pass and must not be used after
    // the replace below.
    const std::string_view rest = std::string_view(text).substr(open);
    // 9 and 3 are the lengths of the two openings, so the command starts at open + tag. Other tags
    // such as {br} give 0 and stay in the text.
    const std::size_t tag = rest.starts_with("{command:") ? 9 : rest.starts_with("{c:") ? 3 : 0;
    if (!tag) continue;
    // Counting depth lets a command contain braces of its own: the block ends at the brace that
    // matches its opening, not at the first closing one.
    int depth = 0;
    std::size_t close = open;
    for (; close < text.size(); ++close) {
      if (text[close] == '{') ++depth;
      if (text[close] == '}' && --depth == 0) break;
    }
    // A block that is not closed ends the search, and the text from there on stays as written.
    if (close >= text.size()) break;
    event.queue_command(text.substr(open + tag, close - open - tag));
    // Without a speaker the queued command is a bare unpause, which picks the newest box.
    event.queue_command(speaker.empty() ? std::string("unpause") : "unpause;" + speaker);
    text.replace(open, close + 1 - open, "{p}");
  }
  return text;
}

// The speaker a resolved style names: "" for none or "None", quotes
// stripped, a unit's name given as its nid.
std::string speaker_of(const Event& event, const SpeakStyle& style) {
  std::string speaker = style.speaker.value_or("");
  // The size test keeps a lone quote mark from being stripped as a pair. Quotes go before the
  // "None" test, so a quoted None also means no speaker.
  if (speaker.size() >= 2 && speaker.front() == '"' && speaker.back() == '"') speaker = speaker.substr(1, speaker.size() - 2);
  if (speaker == "None") return {};
  if (auto unit = _get_unit(event, Value(speaker))) return unit->nid;
  return speaker;
}

// Works in a fixed order: collect the style layers, resolve them, settle speaker and portrait,
// choose the line count, pull out inline commands, then show the box or only log the line. Later
// steps use the resolved style, not the raw arguments.
void speak(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string speaker_or_style = args.text("speaker_or_style");
  std::string text = process_dialog_shorthand(args.text("text"));
  if (flags.contains("no_block")) text += "{no_wait}";

  // The layers are listed with the style named by `style_nid` first and the command's own keywords
  // last; an unknown style name simply adds no layer.
  std::vector<SpeakStyle> further;
  if (auto named = find_speak_style(event, args.text("style_nid"))) further.push_back(*named);
  SpeakStyle manual = keyword_style(args, flags,
                                    {{"position", "text_position"},
                                     {"width", "width"},
                                     {"speed", "text_speed"},
                                     {"font_color", "font_color"},
                                     {"font_type", "font_type"},
                                     {"background", "dialog_box"},
                                     {"num_lines", "num_lines"},
                                     {"draw_cursor", "draw_cursor"},
                                     {"message_tail", "message_tail"},
                                     {"transparency", "transparency"},
                                     {"name_tag_bg", "name_tag_bg"},
                                     {"boop_sound", "boop_sound"}});
  if (!manual.draw_cursor) manual.draw_cursor = true;
  further.push_back(std::move(manual));
  SpeakStyle style = _resolve_speak_style(event, speaker_or_style, further);
  const std::string speaker = speaker_of(event, style);
  // The cleaned name is written back before the box is built from the style, so quotes, "None" and
  // unit names are settled by then.
  style.speaker = speaker.empty() ? std::nullopt : std::optional<std::string>(speaker);
  // Either the command or its resolved style can ask not to block.
  const bool blocks = !flags.contains("no_block") && !style.flags.contains("no_block");

  // Stays null for a line without a speaker or whose speaker has no portrait in the event; the
  // later portrait steps test for that.
  std::shared_ptr<EventPortrait> portrait;
  if (!speaker.empty())
    if (auto found = event.portraits.find(_get_portrait(event, speaker).second); found != event.portraits.end())
      portrait = found->second;

  // A short single line beside its speaker's face needs one line only.
  if (style.num_lines && *style.num_lines == 0) {
    // A line count of 0 means it is chosen here: 1 for unbroken text narrower than half the window
    // beside a portrait, otherwise 2. Any other count is kept.
    const bool one_line = portrait && text.find("{br}") == std::string::npos &&
                          text.find("{clear}") == std::string::npos &&
                          text_width(style.font_type.value_or("convo"), text) < WINWIDTH / 2;
    style.num_lines = one_line ? 1 : 2;
  }
  // This comes before the skip test, so inline commands are queued even when no box is shown.
  text = take_inline_commands(event, std::move(text), speaker);

  const bool skipping = event.do_skip;
  // While skipping, only a line with the `hold` flag still gets a box, as it is meant to stay on
  // screen.
  if (!skipping || style.flags.contains("hold")) {
    std::shared_ptr<Dialog> box = Dialog::from_style(event.services(), style, std::move(text), portrait, std::nullopt,
                                                      style.flags.contains("fit"));
    if (portrait && style.flags.contains("autogray")) _saturate_portrait(event, *portrait);
    event.text_boxes.push_back(box);
    if (skipping) {
      // A held box made during a skip is run through at once and logged here, since the event does
      // not enter the dialog state for it.
      box->warp_speed();
      action::apply(std::make_shared<LogDialog>(box->speaker(), box->plain_text()));
    } else if (blocks) {
      // This state makes the event wait on the box. With `no_block` the state is left as it was.
      event.state = EventRunState::dialog;
    }
  } else {
    // Nothing shown, but the line is read into the backlog.
    const std::unique_ptr<Dialog> unseen = Dialog::from_style(event.services(), style, std::move(text));
    action::apply(std::make_shared<LogDialog>(speaker, unseen->plain_text()));
  }
  // The counter rises with each use, so the latest speaker gets the highest number so far, even
  // when the line itself was skipped.
  if (portrait && !style.flags.contains("low_priority")) portrait->set_priority(event.priority_counter++);
}

// Several texts in one box, a sub-break between each two.
void say(Event& event, const CommandArguments& args, const FlagSet& flags) {
  // A list such as "Hi", "there" becomes "Hi{sub_break}there", while a single value is used as it
  // is. Nothing is put before the first text that is not empty.
  const Value texts = args.value("text");
  std::string joined;
  if (texts.is_sequence()) {
    for (const Value& text : texts.items()) {
      if (!joined.empty()) joined += "{sub_break}";
      joined += text.str();
    }
  } else {
    joined = texts.str();
  }
  // All the other arguments are copied across under their own names, so speak sees the same
  // command with one joined text.
  CommandArguments spoken;
  for (const auto& [name, value] : args)
    if (name != "text") spoken.set(name, value);
  spoken.set("text", Value(joined));
  speak(event, spoken, flags);
}

// Parameters here bear the field names themselves, while speak uses longer ones for some, such as
// `text_speed` for `speed`. Unlike speak it can also set the speaker.
void speak_style(Event& event, const CommandArguments& args, const FlagSet& flags) {
  SpeakStyle style = keyword_style(args, flags,
                                   {{"speaker", "speaker"},
                                    {"position", "position"},
                                    {"width", "width"},
                                    {"speed", "speed"},
                                    {"font_color", "font_color"},
                                    {"font_type", "font_type"},
                                    {"background", "background"},
                                    {"num_lines", "num_lines"},
                                    {"draw_cursor", "draw_cursor"},
                                    {"message_tail", "message_tail"},
                                    {"transparency", "transparency"},
                                    {"name_tag_bg", "name_tag_bg"},
                                    {"boop_sound", "boop_sound"}});
  style.nid = args.text("style");
  // A style of that name keeps every setting and flag the new one leaves out.
  if (auto existing = find_speak_style(event, style.nid)) {
    style = existing->update(style);
    // The name is set again because `style` has just been replaced by the merged result, which
    // must be stored under the name the command gave.
    style.nid = args.text("style");
  }
  // Without a style table in the game state the definition is dropped silently.
  if (event.game_state().speak_styles) event.game_state().speak_styles->define_saved(style.nid, style.save());
}

// Releases each box whose speaker or style has this name, and does nothing if none does. An empty
// nid is compared like any other and does not stand for all boxes, unlike in unpause.
void unhold(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("nid");
  for (const auto& box : event.text_boxes)
    if (box->speaker() == nid || box->style_nid() == nid) box->hold = false;
}

// New boxes are appended, so the search runs backwards to find the newest one: of any speaker for
// an empty nid, else of the speaker named.
void unpause(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("nid");
  auto box = std::find_if(event.text_boxes.rbegin(), event.text_boxes.rend(),
                          [&](const auto& each) { return nid.empty() || each->speaker() == nid; });
  if (box != event.text_boxes.rend())
    (*box)->command_unpause();
  else if (!nid.empty() && !event.do_skip)
    QV_WARNING("Did not find any text box with speaker: {}", nid);
  // The event returns to the dialog state even if no box matched; during a skip its state is left
  // alone.
  if (!event.do_skip) event.state = EventRunState::dialog;
}

}  // namespace

// The name "unpause" is also written out in the text take_inline_commands queues, so renaming it
// here means changing it there.
void register_dialogue_commands(EventCommandCatalog& catalog) {
  catalog.add("speak", speak);
  catalog.add("say", say);
  catalog.add("speak_style", speak_style);
  catalog.add("unhold", unhold);
  catalog.add("unpause", unpause);
}

}  // namespace qv
