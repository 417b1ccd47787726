/*
 * Sets up the game state at wake, in the order catalogue, first-run defaults, current robot,
 * because each lookup of a robot part needs both the lists and the saved positions. After that a
 * repeating check starts GetTime, which splits the time service's answer and turns it into the
 * clock that presence writes use. The shop's lists hold references to items that can vanish with
 * their scene, so they are pruned before use.
 */
#include "game/state/GameManager.h"

#include <cmath>
#include <vector>

#include "game/seams/KeptCopy.h"
#include "game/state/PartCatalogue.h"
#include "game/state/SavedProgress.h"
#include "game/state/ServiceDateTime.h"
#include "game/state/Wallet.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/services/Analytics.h"
#include "platform/services/BackendClient.h"
#include "platform/services/TimeService.h"

namespace ra::game {

void GameManager::Awake() {
  // A reloaded scene's copy: the shop's items went with the old scene.
  if (!KeepFirstCopy(_instance, *this)) _instance->DropDeadShopItems();

  if (!catalogue.empty()) {
    PartCatalogue parts = PartCatalogue::Load(catalogue);
    AllBodies = std::move(parts.bodies);
    AllWeapons = std::move(parts.weapons);
    AllWheels = std::move(parts.wheels);
  }

  // The defaults have to be written before the positions are read below, or a first start would
  // look up numbers nobody has saved yet.
  if (!SavedProgress::FirstRunDone()) {
    Debug::Log("Setting first timne preferences");
    SavedProgress::WriteFirstRunDefaults();
  }

  // Starting from an empty record means that a part whose lookup gives null keeps its default
  // values.
  myCurrentRobot = RobotHolder{};
  if (auto* body = CatalogueRecordAt(AllBodies, SavedProgress::CurrentRobotPosition(PartKind::Body),
                                     "saved \"myBody\""))
    myCurrentRobot.myBody = *body;
  if (auto* weapons = CatalogueRecordAt(
          AllWeapons, SavedProgress::CurrentRobotPosition(PartKind::Weapon), "saved \"myWeapons\""))
    myCurrentRobot.myWeapons = *weapons;
  if (auto* wheels = CatalogueRecordAt(
          AllWheels, SavedProgress::CurrentRobotPosition(PartKind::Wheels), "saved \"myWheels\""))
    myCurrentRobot.myWheels = *wheels;
}

void GameManager::Start() {
  Application::SetTargetFrameRate(60);
  Analytics::Initialize();
  // The first check comes after 1 s, then one every 25 s; a check made before the backend sign-in
  // is skipped, and the next one tries again.
  InvokeRepeating(&GameManager::KeepCheckingTime, 1.0f, 25.0f);
}

void GameManager::Update() {
  if (!deleteAll) return;
  // The switch is cleared first, so setting it once gives one reset and not one per frame.
  deleteAll = false;
  // "isFirstTime" goes with the rest, so the next start writes every first-run default again.
  SavedProgress::ResetToDeveloperDefaults();
}

void GameManager::OnDestroy() { ReleaseKeptCopy(_instance, *this); }

void GameManager::GiveDiamonds() { Wallet::Add(20000); }

// The pointers lead into the catalogue lists, so use them at once: refilling or resizing a list
// leaves them dangling.
GameManager::SelectedParts GameManager::selectedParts() const {
  return {CatalogueRecordByIndex(AllBodies, SavedProgress::Selected(PartKind::Body),
                                 "saved \"BodySelected\""),
          CatalogueRecordByIndex(AllWeapons, SavedProgress::Selected(PartKind::Weapon),
                                 "saved \"WeaponSelected\""),
          CatalogueRecordByIndex(AllWheels, SavedProgress::Selected(PartKind::Wheels),
                                 "saved \"WheelSelected\"")};
}

void GameManager::DropDeadShopItems() {
  for (auto* list : {&allShopBodies, &allShopWeapons, &allShopWheels})
    std::erase_if(*list, [](const Ref<ShopItemSeam>& item) { return !item; });
}

void GameManager::resetAllShopBodies() {
  DropDeadShopItems();
  for (auto* list : {&allShopBodies, &allShopWeapons, &allShopWheels})
    for (std::size_t i = 0; i < list->size(); ++i)
      if (ShopItemSeam* item = (*list)[i].get()) item->Reset();
}

void GameManager::KeepCheckingTime() {
  if (BackendClient::IsSignedIn()) StartCoroutine(GetTime());
}

Coroutine GameManager::GetTime() {
  Debug::Log("==> step 1. Getting info from internet now!");
  const HttpResponse answer = co_await TimeService::Request();
  Debug::Log("==> step 2. Got the info from internet!");
  timeData = answer.body;

  // The body is a date without "/", a "/", and a time of day; parts after the second are
  // ignored. A failed request leaves an empty body and so no time part.
  std::vector<std::string> parts;
  // For "D/T/x" the slashes at 1 and 3 give the parts "D", "T" and "x". On the last part `slash`
  // is npos, and substr cuts the huge length down to what is left. An empty body gives one empty
  // part.
  for (std::size_t start = 0;;) {
    const auto slash = timeData.find('/', start);
    parts.push_back(timeData.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 2) {
    Debug::LogWarning(
        answer.error.empty()
            ? Str("time service: the answer \"", timeData,
                  "\" has no \"/\" between a date and a time; the clock keeps ", currentTimeInt)
            : Str("time service: ", answer.error, "; the clock keeps ", currentTimeInt));
    co_return;
  }
  Debug::Log("The date is : " + parts[0]);
  Debug::Log("The time is : " + parts[1]);
  // Both texts are stored before they are checked, so after an unreadable answer they show that
  // answer while the clock keeps its older value.
  currentDate = parts[0];
  currentTime = parts[1];

  const auto seconds = SecondsSinceYearOne(currentDate + " " + currentTime);
  if (!seconds) {
    Debug::LogWarning(Str("time service: \"", currentDate, " ", currentTime,
                          "\" is not a date and a time; the clock keeps ", currentTimeInt));
    co_return;
  }
  Debug::Log(Str("Ticks is ", *seconds));
  currentTimeDouble = static_cast<double>(*seconds);
  // A reading of 63,850,123,456 becomes 50,123,456. The full count would not fit 32 bits, while
  // the remainder stays below 100,000,000. It starts again from 0 about every 1,157 days, so a
  // later reading can be the smaller number.
  currentTimeInt = static_cast<std::int32_t>(std::fmod(currentTimeDouble, 100000000.0));
}

}  // namespace ra::game
