/*
 * Checks TDialState, which decides before network work whether to dial a phone-book entry, asks
 * the user through Confirm, and posts dialing start and end messages to a parent target.
 * TProcessDialScope installs a state as the process-wide one for its lifetime, and the free
 * functions IsOnline and EnsureOnline consult it. Without an installed state, or without a phone
 * book, they report online and dial nothing. Messages travel through the event loop rather than
 * direct calls, so tests drain the loop before checking them. The fixture records every question
 * asked and every message delivered.
 */
#include "support/dial_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/dial_fixture.h"

using namespace support;
using dial_testing::TDialFixture;

namespace {

class DialState : public TDialFixture {
 protected:
  std::vector<std::string> questions;
  std::vector<TDialMessage> messages;

  // `answer` for every question; the questions are recorded.
  void Answer(TDialState& state, bool answer) {
    // The lambda captures `this`, so the questions land in the fixture's vector.
    state.Confirm = [this, answer](const std::string& q) {
      questions.push_back(q);
      return answer;
    };
  }
  // Delivers what was posted so far.
  void Drain() {
    // With a zero timeout, PumpOnce returns false once nothing is pending, which ends the loop.
    while (loop.PumpOnce(PumpMode::All, 0)) {
    }
  }
};

TEST_F(DialState, MessageNames) {
  EXPECT_STREQ(DialMessageName(TDialMessage::DialingStarts), "Quindle4_DialingStarts");
  EXPECT_STREQ(DialMessageName(TDialMessage::DialingEnds), "Quindle4_DialingEnds");
  EXPECT_STREQ(DialMessageName(TDialMessage::ShowProgress), "Quindle4_ShowProgress");
  EXPECT_STREQ(DialMessageName(TDialMessage::HideProgress), "Quindle4_HideProgress");
}

TEST_F(DialState, NotInstalledMeansOnlineAndNoDialling) {
  // Without any announced state, and with a state but no phone book.
  EXPECT_TRUE(IsOnline());
  // A null target means there is no parent to tell, and false means the user may be asked.
  EXPECT_TRUE(EnsureOnline(nullptr, false));

  TDialState state(loop);
  state.AutoDial = true;
  state.DialEntry = "Work";
  Answer(state, true);
  // No PhoneBook.ini was written, so even with auto-dial on and a yes answer nothing is asked or
  // dialed.
  TProcessDialScope scope(state);
  EXPECT_EQ(ProcessDialState(), &state);
  EXPECT_TRUE(IsOnline());
  EXPECT_TRUE(EnsureOnline(nullptr, false));
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(state.DialedByEngine);
}

TEST_F(DialState, ScopeAnnouncesTheStateForItsLifeTime) {
  WritePhoneBook("[Work]\nUp=true\nDown=true\nTest=false\n");
  TDialState state(loop);
  {
    TProcessDialScope scope(state);
    // While the scope lives, the phone book's Test=false makes the process report offline. After
    // the scope ends, ProcessDialState is null and IsOnline is true again.
    EXPECT_FALSE(IsOnline());  // installed, and Test says down
  }
  EXPECT_EQ(ProcessDialState(), nullptr);
  EXPECT_TRUE(IsOnline());
}

struct TNoDialCase {
  const char* name;
  bool autoDial;
  bool alreadyUp;
  bool hasConfirm;  // without one the answer is No
  bool answer;
  bool asked;
};

TEST_F(DialState, CasesThatDoNotDial) {
  const TNoDialCase cases[] = {
      {"auto-dial off", false, false, true, true, false},
      {"already connected", true, true, true, true, false},
      {"user says no", true, false, true, false, true},
      {"nobody to ask", true, false, false, false, false},
  };
  // Up leaves the marker "up-ran", so each case can see whether dialing was attempted. Test checks
  // the "link" flag.
  WritePhoneBook("[Work]\nUp=touch " + PathOf("up-ran") + "\nDown=true\nTest=test -e " +
                 PathOf("link") + "\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    std::filesystem::remove(PathOf("link"));
    if (c.alreadyUp) Touch("link");
    TDialState state(loop);
    state.AutoDial = c.autoDial;
    state.DialEntry = "Work";
    if (c.hasConfirm) Answer(state, c.answer);
    // EnsureOnline succeeds in every one of these cases, including a refusal; only a failed dial
    // gives an error, as FailedAutomaticDialIsAnError shows.
    EXPECT_TRUE(state.EnsureOnline(nullptr, false));
    EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
    EXPECT_FALSE(Exists("up-ran"));
    EXPECT_FALSE(state.DialedByEngine);
  }
}

TEST_F(DialState, AutomaticDialAsksDialsAndTellsTheParent) {
  // The Up script writes the user and password it finds in its environment to "credentials", then
  // raises the link.
  WritePhoneBook("[Work]\nUp=" +
                 Script("up", "printf %s \"$QUINDLE_DIAL_USER:$QUINDLE_DIAL_PASSWORD\" > " +
                                  PathOf("credentials") + "\ntouch " + PathOf("link")) +
                 "\nDown=rm -f " + PathOf("link") + "\nTest=test -e " + PathOf("link") + "\n");
  TDialState state(loop);
  state.AutoDial = true;
  state.DialEntry = "Work";
  state.DialUser = "dave";
  state.DialPassword = "pw";
  Answer(state, true);
  TDialMessageTarget parent([this](TDialMessage m) { messages.push_back(m); });

  EXPECT_TRUE(state.EnsureOnline(&parent, false));
  Drain();
  // The question breaks its lines with "\r\r".
  EXPECT_EQ(questions, std::vector<std::string>{
                           "You are not connected to the Internet.\r\rDo you want to connect to "
                           "\"Work\" ?"});
  EXPECT_EQ(messages, (std::vector<TDialMessage>{TDialMessage::DialingStarts,
                                                 TDialMessage::DialingEnds}));
  EXPECT_EQ(Read("credentials"), "dave:pw");
  EXPECT_TRUE(state.DialedByEngine);
  EXPECT_TRUE(state.IsOnline());
  EXPECT_EQ(state.DialUp().DialedEntry(), "Work");
}

TEST_F(DialState, SilentDialAsksNothing) {
  WritePhoneBook("[Work]\n" + LinkKeys("link"));
  TDialState state(loop);
  state.AutoDial = true;
  state.DialEntry = "Work";
  Answer(state, false);
  // True requests a silent dial, so Confirm is never called even though it would answer no.
  EXPECT_TRUE(state.EnsureOnline(nullptr, true));
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(Exists("link"));
  EXPECT_TRUE(state.DialedByEngine);
}

TEST_F(DialState, FailedAutomaticDialIsAnError) {
  WritePhoneBook("[Work]\nUp=false\nDown=true\nTest=false\n");
  TDialState state(loop);
  state.AutoDial = true;
  state.DialEntry = "Work";
  TDialMessageTarget parent([this](TDialMessage m) { messages.push_back(m); });
  TProcessDialScope scope(state);

  // The free function uses the state installed by the scope. The failure comes back as a status
  // with a message and a code.
  const Status s = EnsureOnline(&parent, true);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.Error().Message, "Unable to connect to \"Work\".");
  EXPECT_EQ(s.Error().Code, 1);
  EXPECT_FALSE(state.DialedByEngine);
  Drain();
  // Both DialingStarts and DialingEnds arrive even though the dial failed.
  EXPECT_EQ(messages.size(), 2u);  // the parent hears the end of a failed dial too
}

TEST_F(DialState, DestroyedTargetHearsNothing) {
  // The target is destroyed before the loop delivers the message, so the message is dropped.
  auto target = std::make_unique<TDialMessageTarget>([this](TDialMessage m) { messages.push_back(m); });
  target->Post(loop, TDialMessage::ShowProgress);
  target.reset();
  Drain();
  EXPECT_TRUE(messages.empty());
}

}  // namespace
