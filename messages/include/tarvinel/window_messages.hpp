// The window's own words when GO! starts no run or a run ends, as UTF-8:
// each names the box the user has to fill or the file concerned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tarvinel/codec.hpp>

namespace tarvinel::messages {

// A box left empty, named by its label.
std::string missingInputNameMessage();
std::string missingOutputNameMessage();
// The input box names nothing there, or a folder.
std::string missingInputMessage(std::string_view file);
// The output box names an existing folder: a run would only be refused there.
std::string outputIsFolderMessage(std::string_view folder);
// The method box holds neither method.
std::string unknownMethodMessage();
// The text's header was read but it has no footer, which names the method:
// it was cut off, and only a recovery can read it.
std::string textEndsBeforeFooterMessage(std::string_view file);
// The same where the front end offers the recovery itself (the offline page).
std::string textEndsBeforeFooterRecoverableMessage(std::string_view file);
// Asked by the offline page before a run whose output it can only gather
// in the browser's memory (no save dialog to write it to as it goes), when
// that output will be large: whether to go on.
std::string largeOutputInMemoryQuestion();
// The width box holds a number below 1, or a text that is no number.
std::string widthTooSmallMessage();
std::string widthNotANumberMessage(std::string_view text);

// The input held more than the text just decoded: how many in all, and
// whether to decode the others into `folder`, where the first went.
std::string laterTextsQuestion(std::string_view file, std::int64_t texts, std::string_view folder);
// The same asked by the offline page, which has no folder: each text is
// saved where the user chooses.
std::string laterTextsOffer(std::string_view file, std::int64_t texts);
// Where a later text lies, as its messages say it: its header's line
// ("de la línea 12"), or in a mail its message, text part and line there
// ("del mensaje 2, parte 1, línea 5"; no message in a mail of one).
std::string textLinePlace(std::int64_t line);
std::string mailTextPlace(const MailPlace& place);
// What became of a later text that was not written; `place` as above.
std::string laterTextRepeatMessage(std::string_view place, std::string_view name);
std::string laterTextNameTakenMessage(std::string_view place, std::string_view name);
std::string laterTextFailedMessage(std::string_view place, std::string_view reason);
// The status line after the later texts: the files written, and how many
// texts were not.
std::string laterTextsDoneStatus(const std::vector<std::string>& written, std::int64_t notWritten);

// A part of a split file given alone, joined with the parts beside it: the
// status line names the file and how many parts made it.
std::string partSetDoneStatus(std::string_view file, std::int64_t parts, std::int64_t bytes);
// Not every part was in the folder: nothing was written. The message names
// each missing part (`missing`, the first `missing.size()` of
// `missingCount`) by number and byte range.
std::string partsMissingStatus(std::string_view file, std::int64_t missingCount, std::int64_t parts);
std::string partsMissingMessage(std::string_view file, std::string_view folder, const std::vector<FilePart>& missing,
                                std::int64_t missingCount);
// A file under the name of one of the parts that was not used, and why;
// reason: what was wrong with its part lines (Damaged).
std::string unusedPartFileMessage(const UnusedPartFile& file, std::string_view reason);

}  // namespace tarvinel::messages
