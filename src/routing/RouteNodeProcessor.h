// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One endpoint of the routing graph. No audio flows through it: the graph is a data model
// of nodes, channels and connections, and the routing itself happens in the driver.
class RouteNodeProcessor : public juce::AudioProcessor
{
public:
    // The computer's streams (captions containing "电脑") have 12 channels, the rest 8.
    explicit RouteNodeProcessor (const juce::String& caption);
    ~RouteNodeProcessor() override;

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 1.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    static juce::AudioChannelSet channelSetFor (const juce::String& caption);

private:
    const juce::String name;
};
