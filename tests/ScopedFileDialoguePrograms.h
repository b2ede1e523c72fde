#pragma once

// Decides what the code under test finds of zenity and kdialog, the programs JUCE runs as
// the file dialogue on Linux, whatever this machine has installed. JUCE asks `which`
// whether each is there and then runs it through the PATH, so a folder put first on the
// PATH decides both: its `which` finds neither of the machine's own, and finds a stand-in
// of the test's where there is one. With neither found JUCE shows its own file browser.
//
// JUCE asks once per process whether a dialogue program is there and keeps the answer;
// ctest gives every test a process of its own. A hidden program that JUCE runs all the
// same, having asked before, is a stand-in that answers at once as a cancelled dialogue.
//
// Free of JUCE: the tests of the built plug-in use it as well as the in-process ones.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support
{
class ScopedFileDialoguePrograms
{
public:
    // Hides both programs; the folder for the stand-ins is made below `parent`.
    explicit ScopedFileDialoguePrograms (const std::filesystem::path& parent)
        : folder (parent / "file-dialogue-programs"),
          previousPath (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "")
    {
        std::stringstream pathFolders (previousPath);
        for (std::string piece; std::getline (pathFolders, piece, ':');)
        {
            const auto candidate = std::filesystem::path (piece.empty() ? "." : piece) / "which";
            if (systemWhich.empty() && ::access (candidate.c_str(), X_OK) == 0)
                systemWhich = candidate.string();
        }

        std::filesystem::create_directories (folder);
        useStandIn ({}, {});
        setenv ("PATH", (folder.string() + ":" + previousPath).c_str(), 1);
    }

    ~ScopedFileDialoguePrograms()
    {
        setenv ("PATH", previousPath.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    ScopedFileDialoguePrograms (const ScopedFileDialoguePrograms&) = delete;
    ScopedFileDialoguePrograms& operator= (const ScopedFileDialoguePrograms&) = delete;

    // Makes "zenity" or "kdialog" a shell script of the test's, found and run in place of
    // the machine's; the other one stays hidden. An empty program hides both again.
    void useStandIn (const std::string& program, const std::string& script)
    {
        for (const std::string name : { "zenity", "kdialog" })
            writeScript (name, name == program ? script : "exit 127\n");

        // `which` answers for the two from this folder's list alone, and asks the
        // system's own about anything else.
        writeScript ("which", "for name do\n"
                              "    case \"$name\" in\n"
                              "        " + (program.empty() ? std::string ("zenity|kdialog") : otherThan (program)) + ") exit 1 ;;\n"
                              "    esac\n"
                              "done\n"
                              + (systemWhich.empty() ? std::string ("exit 1\n") : "exec '" + systemWhich + "' \"$@\"\n"));
    }

    const std::filesystem::path folder;

private:
    static std::string otherThan (const std::string& program) { return program == "zenity" ? "kdialog" : "zenity"; }

    void writeScript (const std::string& name, const std::string& body) const
    {
        const auto file = folder / name;
        std::ofstream (file) << "#!/bin/sh\n" << body;
        ::chmod (file.c_str(), 0755);
    }

    std::string previousPath, systemWhich;
};
} // namespace test_support
