#pragma once
// What every output stream of the program does on a sound server of the test's own: it
// renders the mixer until the server goes away, then reports itself lost (so the next key
// press opens a device again), renders again after a close and a reopen, and opens on
// connections made ahead (ConnectionAhead.h), never on one the server dropped.
//
// A test file names its server and stream in a `Setup` (`Server` with Ready() and Kill(),
// `Stream` a StreamBackend, its `Connection` and `Ahead`, and OnConnectionsAhead(ahead) making
// a Stream that opens on the connections of `ahead`), uses StreamOnPrivateServer<Setup> as
// the fixture of its own tests and instantiates the shared ones:
//     INSTANTIATE_TYPED_TEST_SUITE_P(Name, StreamOnPrivateServer, Setup);

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/mixer/SoftwareMixer.h"
#include "support/StreamProbe.h"

namespace e2e {

template <typename Setup>
class StreamOnPrivateServer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server_.Ready()); }

    // Opens `stream` and gives the mixer the format it runs in.
    bool Open(platform::StreamBackend& stream) {
        platform::PcmFormat granted;
        const bool opened = stream.Open(kStreamFormat, mixer_, &granted);
        if (opened) mixer_.SetStreamFormat(granted);
        return opened;
    }

    typename Setup::Server server_;
    platform::SoftwareMixer mixer_;
    typename Setup::Stream stream_;
};

TYPED_TEST_SUITE_P(StreamOnPrivateServer);

TYPED_TEST_P(StreamOnPrivateServer, PlaysUntilTheServerGoesAwayAndThenReportsTheStreamLost) {
    ASSERT_TRUE(this->Open(this->stream_));
    LoopingVoice voice(this->mixer_);
    this->stream_.Start();
    EXPECT_TRUE(voice.Advances()) << "the stream renders the mixer";
    EXPECT_FALSE(this->stream_.Lost());

    this->server_.Kill();
    EXPECT_TRUE(WaitFor([&] { return this->stream_.Lost(); }, std::chrono::milliseconds(5'000)));
    this->stream_.Close();
    EXPECT_FALSE(this->stream_.IsOpen());
}

TYPED_TEST_P(StreamOnPrivateServer, ReopensAfterCloseAndRendersAgain) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(this->Open(this->stream_)) << "round " << round;
        LoopingVoice voice(this->mixer_);
        this->stream_.Start();
        EXPECT_TRUE(voice.Advances()) << "round " << round;
        this->stream_.Close();
    }
}

// The connection made ahead serves the stream's first Open; the next Open (a reopen, a device
// change) gets one made meanwhile; a connection the server dropped is never handed out.
TYPED_TEST_P(StreamOnPrivateServer, OpensOnConnectionsMadeAheadAndNeverOnADroppedOne) {
    auto ahead = std::make_shared<typename TypeParam::Ahead>();
    ASSERT_TRUE(ahead->ServerAnswered());
    const auto stream = TypeParam::OnConnectionsAhead(ahead);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(this->Open(*stream)) << "round " << round;
        LoopingVoice voice(this->mixer_);
        stream->Start();
        EXPECT_TRUE(voice.Advances()) << "round " << round;
        stream->Close();
    }

    ASSERT_TRUE(ahead->ServerAnswered());
    this->server_.Kill();
    EXPECT_TRUE(WaitFor([] { return !typename TypeParam::Connection("probe").Ready(); },
                        std::chrono::milliseconds(5'000)));
    EXPECT_FALSE(this->Open(*stream)) << "on the connection made before the server went away";
    EXPECT_FALSE(ahead->ServerAnswered());
}

REGISTER_TYPED_TEST_SUITE_P(StreamOnPrivateServer,
                            PlaysUntilTheServerGoesAwayAndThenReportsTheStreamLost,
                            ReopensAfterCloseAndRendersAgain,
                            OpensOnConnectionsMadeAheadAndNeverOnADroppedOne);

}  // namespace e2e
