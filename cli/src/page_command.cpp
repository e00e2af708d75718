/*
 * Defines the page command, which writes the offline page built into the program to -o FILE or to
 * standard output. The constructor registers the command and its output options. runCli asks
 * selected, passes the operands after -- to addInputs, and only then calls run. A program built
 * without the page fails at run time with status 1, after its usage has been checked.
 */
#include "page_command.hpp"

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "embedded_page.hpp"

namespace tarvinel::cli {

PageCommand::PageCommand(CLI::App& program)
    : command_(addCommand(program, "page", "write the offline page, tarvinel.html")) {
    // Inputs::None: the page has no INPUT, so the help speaks of one output.
    output_.addTo(*command_, "page", OutputOptions::Inputs::None);
    command_->footer(
        "The page encodes and decodes texts in a browser, offline, with this\n"
        "program's codec: a recipient with nothing installed opens it from a mail\n"
        "or a USB stick. It is the copy built with this program. Either -o FILE or\n"
        "-c is needed; no existing file is replaced without -f.\n"
        "\n"
        "Example:\n"
        "  tarvinel-cli page -o tarvinel.html\n"
        "\n"
        "Exit status:\n"
        "  0  the page was written\n"
        "  1  the page could not be written, or this program was built without it\n"
        "  2  wrong usage; nothing was written\n");
}

bool PageCommand::selected() const { return command_->parsed(); }

void PageCommand::addInputs(const std::vector<std::string>& inputs) const {
    if (selected() && !inputs.empty()) throw UsageError("extra operand '" + inputs.front() + "'");
}

int PageCommand::run(const Console& console) const {
    // With an empty input list, checkUsage can only refuse -o given together with -c.
    output_.checkUsage({});
    if (!output_.named() && !output_.toStandardOutput()) throw UsageError("page needs -o FILE or -c");
    return runReportingFailures(console.err, {}, [&](FailureSubject& subject) {
        const std::optional<std::string_view> page = embeddedPage();
        if (!page) throw CliFailure("the offline page was not built into this program");
        const OutputChoice output = output_.chosen(console, subject);
        writeRefusingExisting(output, [&] { writeBytesFile(*page, output.destination); });
    });
}

}  // namespace tarvinel::cli
