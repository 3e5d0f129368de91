// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardSimClient.h"

#include "SimWire.h"
#include "UnixSocket.h"

#include <iostream>

// Sends one command per connection: send() encodes the arguments into a single frame, waits for a
// single reply frame and hangs up. It reports through `reached` whether an answer came at all,
// apart from whether the command was accepted. run() builds on that split to choose the exit code,
// and decides whether the answer goes to the console or to a file.
CardSimClient::CardSimClient (const juce::File& runtimeFolder) : runtime (runtimeFolder) {}

bool CardSimClient::send (const std::vector<std::string>& arguments, std::string& output, bool& reached)
{
    const auto socketPath = runtime.getChildFile (SimWire::controlSocketName).getFullPathName().toStdString();
    const int fd = UnixSocket::connectTo (socketPath);
    reached = fd >= 0;
    if (!reached)
        return false;
    const auto bytes = SimWire::encodeArguments (arguments);
    FrameReader reader (SimWire::controlMaxPayload);
    FrameReader::Frame reply;
    const bool answered = UnixSocket::writeFrame (fd, SimWire::commandWord, bytes.data(), bytes.size()) &&
                          UnixSocket::readFrame (fd, reader, reply);
    ::close (fd);
    // A connection that breaks before the whole reply has arrived counts as not reached, so run()
    // returns 2 as it does when nothing listens.
    reached = answered;
    if (!answered)
        return false;
    output.assign (reply.bytes.begin(), reply.bytes.end());
    return reply.word == 1;
}

int CardSimClient::run (const std::vector<std::string>& arguments)
{
    const bool save = !arguments.empty() && arguments[0] == "save";
    if (save && arguments.size() != 2)
    {
        std::cerr << "usage: sorell-cardsim save FILE\n";
        return 1;
    }
    std::string output;
    bool reached = false;
    // The daemon is asked for "state" and does not see the file name; the file is written here,
    // relative to the client's own working directory.
    const bool ok = send (save ? std::vector<std::string>{"state"} : arguments, output, reached);
    if (!reached)
    {
        std::cerr << "no simulator answers in " << runtime.getFullPathName()
                  << " (start one with: sorell-cardsim serve)\n";
        return 2;
    }
    if (!ok)
    {
        std::cerr << output;
        return 1;
    }
    if (!save)
    {
        std::cout << output;
        return 0;
    }
    const juce::File target = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (arguments[1]));
    if (!target.replaceWithText (juce::String::fromUTF8 (output.c_str())))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
