#pragma once
// What a channel can play: a file of some length, one or two channels, 8 or 16 bits per
// sample. Checked when a channel opens its file, and by whoever wants to know beforehand.

class TrkAudioFileReader;

// Raises Exception saying what the channel refuses in the reader's file.
void CheckChannelFormat(const TrkAudioFileReader& reader);
