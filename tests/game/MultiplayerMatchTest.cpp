// The multiplayer half of the match and the room connection against a recording room client:
// which robot each game builds where, with which view and tag, what goes out, the rematch
// handshake with crossing requests, the opponent leaving, the feedback line, the countdown and
// the camera over an online round.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/RobotFixture.h"
#include "game/match/CameraLerp.h"
#include "game/match/MinimalCameraLerp.h"
#include "game/net/PhotonConnect.h"
#include "game/net/eventOpcodes.h"
#include "game/robot/Damage.h"
#include "game/seams/SocialSeam.h"
#include "game/state/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/network/NetworkView.h"
#include "platform/network/RecordingNetwork.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {
namespace {

class MultiplayerMatchTest : public test::RobotFixture {
 protected:
  MultiplayerMatchTest() {
    net_ = engine().AddSystem(std::make_unique<RecordingNetwork>());
    Make<GameManager>("GameManager", [this](GameManager& g) {
      g.AllBodies = {body_};
      g.AllWeapons = {weapon_};
      g.AllWheels = {wheels_};
    });
    WriteArena();
    match_ = Make<GameplayManager>(
        "GameplayManager", [](GameplayManager& m) { m.basePrefab = {Prefab::Load("Arena")}; });
    match_->gameObject()->AddComponent<NetworkView>()->viewID = 1;  // the match view
    match_->myGameType = GameplayManager::GameType::MULTIPLAYER;
    Frames(1);  // the match starts: its arena is built
  }

  std::vector<std::string> SentMethods() const {
    std::vector<std::string> out;
    for (const auto& s : net_->sent) out.push_back(s.method);
    return out;
  }
  static int ViewOf(const Ref<GameObject>& robot) {
    return robot->GetComponent<NetworkView>()->viewID;
  }

  RecordingNetwork* net_;
  GameplayManager* match_;
};

TEST_F(MultiplayerMatchTest, TheMasterClientBuildsFirstAndTheOtherGameAnswersWith2001) {
  int started = 0;
  GameplayManager::OnGameStarted.Add([&] { ++started; });

  // The master client: its robot at "PlayerPos" with a view of its own range, announced.
  match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
  ASSERT_TRUE(match_->GeneratedRobot);
  EXPECT_EQ(match_->GeneratedRobot->transform()->position().x, -10);
  EXPECT_EQ(ViewOf(match_->GeneratedRobot), 1001);
  EXPECT_EQ(match_->GeneratedRobot->tag, "Player");
  // The round's arena goes first.
  ASSERT_EQ(SentMethods(),
            (std::vector<std::string>{"RecieveRoundArena", "CreateMyRobotOnNetwork"}));
  EXPECT_EQ(net_->sent[0].args, (std::vector<NetworkValue>{std::string("Arena")}));
  EXPECT_EQ(net_->sent[1].target, RpcTarget::Others);
  EXPECT_EQ(net_->sent[1].args, (std::vector<NetworkValue>{0, 0, 0, 1001}));
  EXPECT_EQ(started, 0) << "the master client starts when the other robot arrives";

  // The other player's robot arrives: its copy at "OtherPos" with 2001, observed in order.
  match_->CreateMyRobotOnNetwork(0, 0, 0, 2001);
  ASSERT_TRUE(match_->OtherPlayerGeneratedRobot);
  EXPECT_EQ(match_->OtherPlayerGeneratedRobot->transform()->position().x, 10);
  EXPECT_EQ(ViewOf(match_->OtherPlayerGeneratedRobot), 2001);
  EXPECT_EQ(match_->OtherPlayerGeneratedRobot->tag, "OtherPlayer");
  EXPECT_EQ(match_->OtherPlayerGeneratedRobot->GetComponent<NetworkView>()->observed.size(), 4u);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(net_->sent.size(), 2u) << "the master client announces nothing more";
}

TEST_F(MultiplayerMatchTest, TheOtherGameBuildsTheMastersCopyThenItsOwnAt2001) {
  net_->master = false;
  net_->localActor = 2;
  match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
  EXPECT_FALSE(match_->GeneratedRobot) << "its robots come with the master client's";
  EXPECT_TRUE(net_->sent.empty());

  // A catalogue position this game does not have falls back to the first entry, logged.
  match_->CreateMyRobotOnNetwork(7, 0, 0, 1001);
  EXPECT_TRUE(log_.Contains("received body position"));
  ASSERT_TRUE(match_->OtherPlayerGeneratedRobot && match_->GeneratedRobot);
  EXPECT_EQ(match_->OtherPlayerGeneratedRobot->transform()->position().x, -10);
  EXPECT_EQ(ViewOf(match_->OtherPlayerGeneratedRobot), 1001);
  EXPECT_EQ(match_->GeneratedRobot->transform()->position().x, 10);
  EXPECT_EQ(ViewOf(match_->GeneratedRobot), 2001);
  ASSERT_EQ(net_->sent.size(), 1u);
  EXPECT_EQ(net_->sent[0].args, (std::vector<NetworkValue>{0, 0, 0, 2001}));
}

// The other game fights in the arena the master client names, in place of its level's; one it
// has no template for ends the match there instead of a fight in an arena of its own.
TEST_F(MultiplayerMatchTest, TheOtherGameTakesTheMastersArenaAndLeavesOverOneItLacks) {
  net_->master = false;
  net_->localActor = 2;
  match_->myGameType = GameplayManager::GameType::MULTIPLAYER;
  match_->RecieveRoundArena("Arena");
  ASSERT_TRUE(match_->currentbase);
  EXPECT_EQ(match_->Basis.size(), 1u) << "the round's one arena, not the level's";
  match_->CreateMyRobotOnNetwork(0, 0, 0, 1001);
  ASSERT_TRUE(match_->GeneratedRobot);
  EXPECT_TRUE(log_.Contains("Round arena: " + match_->currentbase->name));

  match_->RecieveRoundArena("arenas/Nowhere");
  EXPECT_TRUE(log_.Contains("which this game does not have"));
  EXPECT_TRUE(log_.Contains("The other game's arena is unknown here: update the game"));
  Frames(1);
  EXPECT_FALSE(match_->GeneratedRobot) << "the match is left";
  EXPECT_FALSE(match_->OtherPlayerGeneratedRobot);
  EXPECT_FALSE(match_->isGameStarted());
}

// An online round starts from the menu, with the match camera resting in the maker view (no
// PLAY press, so no follow move): it takes the follow view and frames the two robots between
// the arena's ends in either game, as in single player.
TEST_F(MultiplayerMatchTest, TheCameraFramesBothRobotsFromTheFollowViewInEitherGame) {
  GameObject* target = GameObject::Create("CameraTarget");
  target->transform()->SetPosition({0, 1, 0});
  for (bool master : {true, false}) {
    SCOPED_TRACE(master ? "master client" : "other player");
    net_->master = master;
    net_->localActor = master ? 1 : 2;
    Camera* lens = nullptr;
    CameraLerp* camera = Make<CameraLerp>("Main Camera", [&](CameraLerp& c) {
      c.MakerPosition = {0, 4, -16};
      c.StagePosition = {0, 20, -25};
      c.FollowPosition = {0, 12.5f, -14.5f};
      c.FollowRotation = {52, 0, 0};
      c.playerTransform = target->transform();
      c.transform()->SetPosition(c.StagePosition);
      c.gameObject()->AddComponent<MinimalCameraLerp>()->insideMargin = 5;
      lens = c.gameObject()->AddComponent<Camera>();
    });
    Frames(70);  // the opening move has ended: the maker view
    match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
    match_->CreateMyRobotOnNetwork(0, 0, 0, master ? 2001 : 1001);
    ASSERT_TRUE(match_->GeneratedRobot && match_->OtherPlayerGeneratedRobot);
    match_->OtherPlayerGeneratedRobot->transform()->SetPosition({master ? 4.0f : -4.0f, 1, 6});
    Frames(1);
    const Transform* view = camera->transform();
    EXPECT_LT(Quaternion::Angle(view->rotation(), Quaternion::Euler(52, 0, 0)), 0.5f);
    Seconds(2);

    const Vector3 own = match_->GeneratedRobot->transform()->position();
    const Vector3 other = match_->OtherPlayerGeneratedRobot->transform()->position();
    EXPECT_NEAR(view->position().x, (own.x + other.x) * 0.5f, 0.1f);
    EXPECT_NEAR(std::abs(view->position().x), 3, 0.3f);
    for (Vector3 robot : {own, other}) {
      const Vector3 v = lens->WorldToViewportPoint(robot);
      EXPECT_GT(v.z, 1);
      EXPECT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f) << v.x << ", " << v.y;
    }
    // It looks at the middle of the fight, not at the follow view's spot 5 m short of it.
    const Vector3 middle = (own + other) * 0.5f;
    EXPECT_NEAR(lens->WorldToViewportPoint(middle).y, 0.5f, 0.05f);
    Destroy(camera->gameObject());
    Frames(1);
  }
}

TEST_F(MultiplayerMatchTest, CrossingRematchRequestsAreSettledByTheMasterClientAloneAndAccepted) {
  for (bool master : {true, false}) {
    net_->master = master;
    match_->RestartGameMultiplayer();  // no request either way
    net_->sent.clear();
    match_->RequestRematch(nullptr);
    // Both asked before either request arrived.
    match_->RematchRequestFromOtherPlayer();
    std::vector<std::string> expected = {"RematchRequestFromOtherPlayer"};
    if (master) expected.push_back("RestartGameMultiplayer");
    EXPECT_EQ(SentMethods(), expected) << "master " << master;
    if (master) {
      EXPECT_EQ(net_->sent.back().target, RpcTarget::AllViaServer);
    }
    // Each player asked, so each reads it as accepted.
    EXPECT_EQ(log_.Count("Rematch Accepted"), master ? 1 : 2);
  }
  // Asked second, after the request arrived: the restart goes out at once, from either game.
  match_->RestartGameMultiplayer();
  match_->RematchRequestFromOtherPlayer();
  net_->sent.clear();
  match_->RequestRematch(nullptr);
  EXPECT_EQ(SentMethods(), (std::vector<std::string>{"RestartGameMultiplayer"}));
  // The first asker, whom that restart reaches with no request of the other's before it, reads
  // it as the acceptance too.
  match_->RestartGameMultiplayer();
  match_->RequestRematch(nullptr);
  const int accepted = log_.Count("Rematch Accepted");
  match_->RestartGameMultiplayer();
  EXPECT_EQ(log_.Count("Rematch Accepted"), accepted + 1);
}

// Each game judges its own robot's end and tells the other with a report of nothing on the
// robot's view; a copy out of health stands until that word. So a result comes at once, and the
// first holds: the own robot's end is a loss, the copy's word a win, and two robots that both go
// before either word arrives (a mutual kill) are lost in both games. An older game sends no
// word: its copy goes kOwnersWordSeconds after it ran out of health. A rematch re-arms.
TEST_F(MultiplayerMatchTest, EachGameJudgesItsOwnRobotsEndAndTheFirstResultHolds) {
  std::string events;
  GameplayManager::OnMultiplayerWin.Add([&] { events += "win "; });
  GameplayManager::OnMultiplayerLose.Add([&] { events += "lose "; });
  GameplayManager::OnGameEnded.Add([&] { events += "ended "; });
  match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
  match_->CreateMyRobotOnNetwork(0, 0, 0, 2001);
  Steps(1);  // the robots record where they start
  auto* own = match_->GeneratedRobot->GetComponent<RobotController>();
  auto* copy = match_->OtherPlayerGeneratedRobot->GetComponent<RobotController>();
  const int wait = static_cast<int>(GameplayManager::kOwnersWordSeconds / kStep) + 1;

  struct Case {
    // "own": this game's robot loses its last health; "hit": the copy loses its last health
    // here; "word": the copy's game says its robot is gone; "|" ends a frame; "wait" lets
    // kOwnersWordSeconds pass.
    const char* order;
    const char* outcome;
    bool copyGone;
    bool told;            // this game said its robot is gone
    const char* ignored;  // the later result, logged
  };
  const Case cases[] = {
      {"own |", "lose ended ", false, true, nullptr},
      {"hit |", "", false, false, nullptr},
      {"hit | word", "win ended ", true, false, nullptr},
      {"word |", "win ended ", true, false, nullptr},  // ahead of the hit that ended it
      {"hit | own | word", "lose ended ", true, true, "the win after it is ignored"},
      {"word | own", "win ended ", true, false, "the loss after it is ignored"},
      {"hit | wait", "win ended ", true, false, nullptr},
      {"hit | own | wait", "lose ended ", true, true, "the win after it is ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    match_->RestartGameMultiplayer();
    Steps(1);
    events.clear();
    log_.Clear();
    net_->sent.clear();
    std::istringstream order(c.order);
    for (std::string step; order >> step;) {
      if (step == "|") Steps(1);
      if (step == "wait") Steps(wait);
      if (step == "own") own->RemoveHealthOnNetwork(1000);
      if (step == "hit") copy->RemoveHealthOnNetwork(1000);
      if (step == "word") copy->RemoveHealthOnNetwork(kGoneWord);
    }
    EXPECT_EQ(events, c.outcome);
    EXPECT_EQ(match_->isMPGameWon(), std::string(c.outcome) == "win ended ");
    EXPECT_EQ(match_->isMPGameLost(), std::string(c.outcome) == "lose ended ");
    EXPECT_EQ(copy->isDestroyed, c.copyGone);
    int told = 0;
    for (const RecordingNetwork::Sent& s : net_->sent) {
      EXPECT_EQ(s.viewID, 1001) << s.method;
      EXPECT_EQ(s.method, "RemoveHealthOnNetwork");
      EXPECT_EQ(s.target, RpcTarget::Others);
      EXPECT_EQ(s.args, (std::vector<NetworkValue>{kGoneWord}));
      ++told;
    }
    EXPECT_EQ(told, c.told ? 1 : 0);
    if (c.ignored) {
      EXPECT_TRUE(log_.Contains(c.ignored));
    }
  }
}

TEST_F(MultiplayerMatchTest, LeavingWhileTheCopyWaitsForItsOwnersWordGivesNoWin) {
  int results = 0;
  GameplayManager::OnMultiplayerWin.Add([&] { ++results; });
  GameplayManager::OnGameEnded.Add([&] { ++results; });
  match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
  match_->CreateMyRobotOnNetwork(0, 0, 0, 2001);
  Steps(1);
  match_->OtherPlayerGeneratedRobot->GetComponent<RobotController>()->RemoveHealthOnNetwork(1000);
  Steps(1);
  match_->LeaveGame();
  Steps(static_cast<int>(GameplayManager::kOwnersWordSeconds / kStep) + 1);
  EXPECT_EQ(results, 0) << "no result view over the menus";
}

// A game whose round has its result sends no more hits: one sent after its rematch request could
// reach the other game behind the restart and cost the new round health there only.
TEST_F(MultiplayerMatchTest, ARoundWithItsResultSendsNoHitsUntilTheRematch) {
  match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
  match_->CreateMyRobotOnNetwork(0, 0, 0, 2001);
  Steps(1);
  auto* own = match_->GeneratedRobot->GetComponent<RobotController>();
  auto* copy = match_->OtherPlayerGeneratedRobot->GetComponent<RobotController>();
  auto hitsSent = [&] {
    net_->sent.clear();
    ApplyDamage(*copy, DamageSource::Weapon, *own);
    ApplyDamage(*own, DamageSource::Wall, *own);
    return SentMethods().size();
  };
  EXPECT_EQ(hitsSent(), 2u);
  own->RemoveHealthOnNetwork(1000);  // lost
  const float copyHealth = copy->Health();
  EXPECT_EQ(hitsSent(), 0u);
  EXPECT_EQ(copy->Health(), copyHealth);
  match_->RestartGameMultiplayer();
  EXPECT_EQ(hitsSent(), 2u) << "the rematch round fights again";
}

// A kill zone is the robot's owner's to judge: the copy trails its robot and may touch a zone
// the robot never reached. The owner sends the robot's whole health, which destroys it in both.
TEST_F(MultiplayerMatchTest, AKillZoneDestroysARobotInBothGamesByItsOwnersWord) {
  match_->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
  match_->CreateMyRobotOnNetwork(0, 0, 0, 2001);
  Steps(1);
  auto* own = match_->GeneratedRobot->GetComponent<RobotController>();
  auto* copy = match_->OtherPlayerGeneratedRobot->GetComponent<RobotController>();
  GameObject* zone = GameObject::Create("Pit");
  zone->layer = LayerMask::NameToLayer("destroyer");
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  own->SetHealth(40.5f);

  net_->sent.clear();
  copy->OnTriggerEnter(trigger);
  EXPECT_FALSE(copy->isDestroyed) << "the copy waits for its owner";
  EXPECT_TRUE(net_->sent.empty());
  own->OnTriggerEnter(trigger);
  ASSERT_EQ(net_->sent.size(), 1u);
  EXPECT_EQ(net_->sent[0].viewID, 1001);
  EXPECT_EQ(net_->sent[0].method, "RemoveHealthOnNetwork");
  EXPECT_EQ(net_->sent[0].target, RpcTarget::All);
  EXPECT_EQ(net_->sent[0].args, (std::vector<NetworkValue>{41})) << "whole points, rounded up";
}

class RoomConnectionTest : public MultiplayerMatchTest {
 protected:
  RoomConnectionTest() {
    line_ = GameObject::Create("Feedback")->AddComponent<Text>();
    room_ = Make<PhotonConnect>("PhotonConnect", [this](PhotonConnect& p) { p.LogText = line_; });
  }
  Text* line_;
  PhotonConnect* room_;
};

TEST_F(RoomConnectionTest, TheFeedbackLineClearsThreeSecondsAfterItsLastMessage) {
  room_->LogFeedback("one");
  Steps(50);  // 1 s
  room_->LogFeedback("two");
  Steps(125);  // 2.5 s after the second
  EXPECT_EQ(line_->text, "two");
  Steps(30);
  EXPECT_EQ(line_->text, "");
}

TEST_F(RoomConnectionTest, TheRoomFullEventCountsDownThreeTwoOneASecondApartThenStarts) {
  room_->OnEvent(eventOpcodes::OnRoomFill, {}, 2);
  EXPECT_EQ(SentMethods(),
            (std::vector<std::string>{"RecieveTargetProfilePic", "RecieveOtherPlayersPlayFabID"}));
  EXPECT_EQ(net_->sent[0].args, (std::vector<NetworkValue>{std::string(), std::string("Player5522"),
                                                           std::string("1")}));
  std::vector<std::string> seen;
  for (int frame = 0; frame < 200; ++frame) {  // 4 s of 0.02 s frames
    if (seen.empty() || seen.back() != line_->text) seen.push_back(line_->text);
    if (frame == 140) {
      EXPECT_FALSE(match_->GeneratedRobot) << "not before 3 s";
    }
    Steps(1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Both Players Joined , Starting Match in 3",
                                            "Both Players Joined , Starting Match in 2",
                                            "Both Players Joined , Starting Match in 1"}));
  EXPECT_TRUE(match_->GeneratedRobot) << "the master client built its robot after 3 s";
}

TEST_F(RoomConnectionTest, AnOpponentLeavingGivesTheWinOnlyToARunningRound) {
  struct Case {
    bool started, lost;
    bool wins;
  };
  for (const Case c :
       {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    if (c.started)
      match_->results.BeginRound();
    else
      match_->results.EndGame();
    if (c.lost) match_->LoseMultiPlayer();
    room_->OnPlayerLeftRoom(2);
    EXPECT_EQ(line_->text, "Other Player Left ");
    EXPECT_EQ(match_->isMPGameWon(), c.wins) << "started " << c.started << " lost " << c.lost;
  }
  // A rematch clears the loss: the previous loser wins when the opponent leaves the new round.
  match_->results.BeginRound();
  match_->LoseMultiPlayer();
  match_->RestartGameMultiplayer();
  room_->OnPlayerLeftRoom(2);
  EXPECT_TRUE(match_->isMPGameWon());
}

// The social features as far as the versus panel needs them: each picture asked for waits
// until the test hands it over, as a slow graph answer would.
class SlowPictures : public Behaviour, public SocialSeam {
 public:
  void Awake() override { Publish(*this, *this); }
  void OnDestroy() override { Withdraw(*this); }
  std::string SignedInUserId() const override { return "me"; }
  void FetchPicture(const std::string& userId,
                    std::function<void(std::shared_ptr<Texture2D>)> done) override {
    waiting.emplace_back(userId, std::move(done));
  }
  void SendFriendRequestToOtherPlayer(const std::string&, const std::string&) override {}
  // Answers the oldest picture still waiting with `texture`.
  void Answer(std::shared_ptr<Texture2D> texture) {
    auto done = std::move(waiting.front().second);
    waiting.erase(waiting.begin());
    done(std::move(texture));
  }
  std::vector<std::pair<std::string, std::function<void(std::shared_ptr<Texture2D>)>>> waiting;
};

// A player who leaves one room for another meets a new opponent: the versus panel does not show
// the last one's name and picture until the new one's come, nor the last one's picture when it
// arrives late.
TEST_F(RoomConnectionTest, ANewRoomShowsNoneOfTheLastOpponentOnTheVersusPanel) {
  auto* social = Make<SlowPictures>("Social");
  auto fallback = Sprite::Create(std::make_shared<Texture2D>(2, 2), {0, 0, 2, 2}, {0, 0});
  match_->otherPlayerDefaultPic = fallback;
  match_->otherPorfilePicHolder = GameObject::Create("OtherPicture")->AddComponent<Image>();
  match_->otherPorfilePicHolder->sprite = fallback;
  match_->otherNamePlace = GameObject::Create("OtherName")->AddComponent<Text>();
  const auto alice = std::make_shared<Texture2D>(4, 4), bob = std::make_shared<Texture2D>(8, 8);

  match_->RecieveTargetProfilePic("alice", "Alice", "7");
  social->Answer(alice);
  EXPECT_EQ(match_->otherNamePlace->text, "Alice");
  EXPECT_EQ(match_->otherPorfilePicHolder->sprite->texture, alice);

  match_->RecieveTargetProfilePic("alice", "Alice", "7");  // a second round, picture slow
  net_->players = 1;
  room_->OnJoinedRoom();  // she left; this player waits in a new room
  EXPECT_EQ(match_->otherNamePlace->text, "");
  EXPECT_EQ(match_->otherPorfilePicHolder->sprite, fallback);
  social->Answer(alice);
  EXPECT_EQ(match_->otherPorfilePicHolder->sprite, fallback) << "Alice's late picture";

  match_->RecieveTargetProfilePic("bob", "Bob", "3");
  EXPECT_EQ(match_->otherNamePlace->text, "Bob");
  EXPECT_EQ(match_->otherPorfilePicHolder->sprite, fallback) << "until Bob's picture comes";
  social->Answer(bob);
  EXPECT_EQ(match_->otherPorfilePicHolder->sprite->texture, bob);
}

}  // namespace
}  // namespace ra::game
