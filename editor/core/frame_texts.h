#pragma once
// The fixed texts of the script editing frame: the "&Default settings" template, the command
// lines of the insert drop-down (placeholders in angle brackets, trailing blanks part of the
// item), the server types of the drop-down and of the SERVERTYPE= pop-up menu, and the
// frame's questions and messages. The Qt frame shows them; the frame's commands
// (frame_core.h) use the questions.
// Tests: tests/editor/frame_texts_test.cpp
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The 46 lines of a new document from the template; line 9 carries the e-mail address as the
// anonymous password.
std::vector<std::string> DefaultSettingsTemplate(std::string_view emailAddress);

// The 66 items of the command drop-down; the one chosen is inserted followed by a line break.
std::span<const std::string_view> CommandItems();
// The 14 items of the server type drop-down.
std::span<const std::string_view> ServerTypeItems();
// The 14 items of the SERVERTYPE= pop-up menu; "-" is a separator.
std::span<const std::string_view> ServersMenuItems();

// The frame's question before unsaved text is replaced (Yes saves, No discards, Cancel keeps).
inline constexpr std::string_view kAskSaveChanges =
    "The file has changed...\n\nDo you want to save the changed file?";
inline constexpr std::string_view kNoLogAvailable = "No log available!";
// "Delete script: "NAME"?"
std::string DeleteScriptQuestion(std::string_view fileName);
// Asked when the name chosen to save under (blanks made "_") names an existing file.
std::string ReplaceFileQuestion(std::string_view path);
// Told after a Latin-1 script was written as UTF-8 to keep characters Latin-1 cannot hold.
std::string SavedAsUtf8Notice(std::string_view path);

}  // namespace editor
