/*
 * Runs a seven-day reward calendar on the player's record: dayLogin is the index of the due day,
 * listDailyDay holds the days still owed, and isCanClaimDailyReward says whether a claim is open.
 * UIDailyReward first re-arms the claim, then fills the cards, which add themselves to
 * listCanClaim when they are due or owed. A claim closes the flag and stamps the date before it
 * pays the listed cards, and each card saves the record after its own payment.
 */
#include "home/ui_daily_reward.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "foundation/data_manager.h"
#include "foundation/game_clock.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "home/home_routines.h"
#include "home/ui_home_play.h"
#include "platform/core/log.h"

namespace cc {
namespace {

constexpr int kCalendarDays = 7;

eng::Color Html(const char* text) { return eng::parseHtmlColor(text).value_or(eng::Color::white()); }

const DailyRewardData* Rewards() {
  const DataManager* dm = DataManager::instance();
  return dm ? dm->dailyRewardData : nullptr;
}

bool Owed(const DataPlayer& record, int dayIndex) {
  return std::find(record.listDailyDay.begin(), record.listDailyDay.end(), dayIndex) != record.listDailyDay.end();
}

}  // namespace

bool ReArmDailyReward(DataPlayer& record, const DateTime& today) {
  // dayLogin runs from 0 to 6 while days remain, and 7 means the calendar is finished. A claim
  // that is already open is left alone, so calling this twice does no harm.
  if (record.dayLogin > kCalendarDays - 1 || record.isCanClaimDailyReward) return false;
  // Only a later date opens a claim: after one on the 5th, another visit on the 5th gets false and
  // one on the 6th gets true. A clock set back opens nothing.
  if (!(today.Date() > record.lastLogin.Date())) return false;
  record.isCanClaimDailyReward = true;
  return true;
}

// ---- DailyRewardVer1 ----

void DailyRewardVer1::onStart() {
  DataPlayer& record = HelperManager::DataPlayer();
  const DateTime today = GameClock::Today(world());
  ReArmDailyReward(record, today);
  nextMidnight = today.AddDays(1);
  // ClaimReward tests this copy, so it has to be read after the re-arming above.
  checkDaily = record.isCanClaimDailyReward;
  if (record.dayLogin > kCalendarDays - 1 || checkDaily) return;
  record.currentDayLogin = today;
  checkDaily = record.currentDayLogin > record.lastLogin;
}

void DailyRewardVer1::onFrame() {
  if (countdownText) countdownText->setText(Countdown(GameClock::Now(world()), nextMidnight));
}

std::string DailyRewardVer1::Countdown(const DateTime& now, const DateTime& until) {
  const int64_t left = until.TotalSeconds() - now.TotalSeconds();
  if (left <= 0) return "00:00:00";
  char text[32];
  // 3725 seconds left gives 01:02:05. The hours are not wrapped at 24.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
  return text;
}

void DailyRewardVer1::ClaimReward() {
  if (!checkDaily) return;
  DataPlayer& record = HelperManager::DataPlayer();
  // This is the date ReArmDailyReward compares with, so it keeps the next claim shut until a later
  // day.
  record.lastLogin = GameClock::Today(world());
  record.isCanClaimDailyReward = false;
  HelperManager::Save();
}

// ---- DailyRewardItem ----

void DailyRewardItem::onStart() {
  targetDay = HelperManager::DataPlayer().dayLogin;
  if (_clickClaim)
    _clickClaim->setListener(*this, [this] {
      // Only the due card reacts to a click, but OnClaim then pays every card in listCanClaim,
      // owed earlier ones included.
      if (dayIndex == targetDay && _uiDaily) _uiDaily->OnClaim();
    });
}

void DailyRewardItem::SetData(const ItemDailyRewardModel& model) {
  const DataPlayer& record = HelperManager::DataPlayer();
  targetDay = record.dayLogin;
  dayIndex = model.dayNumber;
  if (_dayTxt) {
    // Day indexes start at 0, so index 0 reads "Day 1".
    _dayTxt->setText("Day " + std::to_string(dayIndex + 1));
    _dayTxt->setColor(Html(kDayColor));
  }
  if (bg) {
    bg->setSprite(normal);
    bg->setColor(eng::Color::white());
  }
  if (_chaimObj) _chaimObj->setActive(false);
  if (_fakeAinim) _fakeAinim->setActive(false);
  if (model.gift == TypeGift::Coin && _coinText) _coinText->setText(std::to_string(model.value));

  const eng::Ref<DailyRewardItem> self(this);
  if (dayIndex == record.dayLogin) {
    // The due card is listed even while no claim is open. OnClaim checks the record's flag before
    // it uses the list.
    if (_uiDaily) _uiDaily->listCanClaim.push_back(self);
    if (record.isCanClaimDailyReward) {
      if (bg) bg->setSprite(choose);
      if (_dayTxt) _dayTxt->setColor(Html(kDueColor));
      if (_fakeAinim) _fakeAinim->setActive(true);
    }
  }
  // With dayLogin 3 and day 1 still in listDailyDay, cards 0 and 2 show as claimed while card 1
  // joins the next claim.
  if (dayIndex < record.dayLogin) {
    ShowClaimed();
    if (_fakeAinim) _fakeAinim->setActive(false);
    if (Owed(record, dayIndex)) {
      // An earlier day that was never paid is paid with the next claim.
      if (_uiDaily) _uiDaily->listCanClaim.push_back(self);
      if (bg) bg->setSprite(choose);
      if (_chaimObj) _chaimObj->setActive(false);
    }
  }
}

void DailyRewardItem::ShowClaimed() {
  if (bg) bg->setColor(Html(kClaimedTint));
  if (_chaimObj) _chaimObj->setActive(true);
}

void DailyRewardItem::IsClaim() {
  DataPlayer& record = HelperManager::DataPlayer();
  // On the last day the due card raises dayLogin to 7, and any card after it would stop here
  // unpaid. Owed earlier cards must therefore come first in listCanClaim, which filling the cards
  // in day order gives.
  if (record.dayLogin >= kCalendarDays) return;
  if (_fakeAinim) _fakeAinim->setActive(false);
  const DailyRewardData* rewards = Rewards();
  const ItemDailyRewardModel* model = rewards ? rewards->Find(dayIndex) : nullptr;
  // A card is paid once: one the record no longer owes (or the catalogue does not have) pays
  // nothing, though the due card still moves the calendar on, so it never sticks.
  if (model && Owed(record, dayIndex)) {
    if (_uiDaily && coinPos) _uiDaily->ClaimCoin(*coinPos, model->value);
    if (_uiDaily) ++_uiDaily->cardsPaid_;
    // Removing the day is what makes a second call for the same card pay nothing.
    std::erase(record.listDailyDay, dayIndex);
  }
  // targetDay was read before the claim, so an owed earlier card does not move the calendar. When
  // cards 1 and 3 are paid with dayLogin 3, only card 3 raises it, to 4.
  if (dayIndex == targetDay) record.dayLogin += 1;
  HelperManager::Save();
  if (bg) bg->setSprite(normal);
  ShowClaimed();
}

// ---- UIDailyReward ----

void UIDailyReward::onStart() {
  DataPlayer& record = HelperManager::DataPlayer();
  // DailyRewardVer1 does the same in its own onStart. Whichever runs first opens the claim, so the
  // cards and buttons below do not depend on the start order.
  ReArmDailyReward(record, GameClock::Today(world()));
  // SetData appends to this list, so it is emptied before the cards are filled.
  listCanClaim.clear();
  const DailyRewardData* rewards = Rewards();
  for (size_t i = 0; i < dailyRewardItems.size(); ++i) {
    DailyRewardItem* card = dailyRewardItems[i].get();
    if (!card) continue;
    const ItemDailyRewardModel* model = rewards ? rewards->Find(static_cast<int>(i)) : nullptr;
    // A card the catalogue has no reward for stays away.
    if (!model) {
      card->object().setActive(false);
      continue;
    }
    card->SetData(*model);
  }
  if (btnClaim) btnClaim->object().setActive(record.isCanClaimDailyReward);
  if (_time) _time->setActive(!record.isCanClaimDailyReward);
  if (btnClaim) btnClaim->setListener(*this, [this] { OnClaim(); });
  if (btnHome) btnHome->setListener(*this, [] { Hide(); });
  if (btnCloseZoon) btnCloseZoon->setListener(*this, [] { Hide(); });
  startRoutine(AnnounceShown());
}

eng::Routine UIDailyReward::AnnounceShown() {
  // Once it has popped in.
  co_await eng::waitRealSeconds(0.6);
  FireHomeMoment(world(), "daily-dialog");
}

void UIDailyReward::Hide() {
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (UIHomePlay* home = UIHomePlay::instance()) {
    home->HaveGiftDaily();
    home->OnChangeCoin();
  }
  Close();
}

void UIDailyReward::OnClaim() {
  DataPlayer& record = HelperManager::DataPlayer();
  // The claim button and the due card both lead here, and this check stops a second claim from
  // either.
  if (!record.isCanClaimDailyReward) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (_time) _time->setActive(true);
  if (btnClaim) btnClaim->object().setActive(false);
  if (_dailyVer1) _dailyVer1->ClaimReward();
  // A claim without its stamp would leave the reward claimable again at once.
  record.isCanClaimDailyReward = false;
  // The loop holds its own copy, so a change to listCanClaim during payment cannot disturb it.
  const std::vector<eng::Ref<DailyRewardItem>> cards = listCanClaim;
  for (const eng::Ref<DailyRewardItem>& card : cards)
    if (card) card->IsClaim();
  eng::logInfo("daily reward: " + std::to_string(cardsPaid_) + " card(s) paid, " + std::to_string(record.playerCoin) +
               " coins");
}

void UIDailyReward::ClaimCoin(eng::SceneObject& from, int value) {
  // Without a receiver or a coin controller the coins go straight into the record, which IsClaim
  // saves afterwards.
  if (_uIReciverItem && playerCoinController)
    AwardCoins(*_uIReciverItem, from, *playerCoinController, value);
  else
    HelperManager::DataPlayer().playerCoin += value;
}

}  // namespace cc
