#pragma once
// SendToAndroid: the game's side of the bridge to the host application.
//
// The host is told what the player is doing: an item code when a screen opens or a button is
// pressed, the match score at the end of a match, the promotion link at start-up. Each call
// goes to the engine's host bridge (engine/host), which records and traces it and hands it to
// a real host where one is installed; the headless host has none, so there the calls are only
// logged and recorded.
//
// Log lines, on every platform: "Call Android : " followed by the item code in decimal, or by
// the two statistic numbers in decimal with nothing between them ("120120"). The string call
// is not logged (it carries a link).
//
// The item codes are fields set at construction. Their values follow the host's table, not
// their order: the codes jump from 15 (RestartBtn) to 20 (RankBtn), and 23 is followed by 25.
//
// One bridge per context, created on first use of Instance() and kept for the context's whole
// life. The host's callbacks (object name, method name, at most one string) do not pass through
// here: the engine bridge delivers them at the dispatch step to the named scene object's
// registered method, and logs and drops those that name an unknown object or method.
#include <cstdint>
#include <string>

namespace game {

class SendToAndroid {
  public:
    // The current context's bridge, created on first use.
    static SendToAndroid& Instance();

    void SendToAndroidWithItemInfo(int item);
    // Every caller passes the match score twice.
    void SendToAndroidWithStatisticInfo(int kill, int headshoots);
    void SendToAndroidWithStringInfo(std::string urlstr);

    // Item codes.
    int MenuScene = 0;
    int OptionScene = 1;
    int ShopScene = 2;
    int UpgradeScene = 3;
    int SelectLevelScene = 4;
    int GameScene = 5;
    int PauseScene = 6;
    int MissionFailScene = 7;
    int MissionCompleteScene = 8;
    int BattleModeBtn = 9;
    int MissionModeBtn = 10;
    int SurvivalModeBtn = 11;
    int PauseBtn = 12;
    int ResumeBtn = 13;
    int BackBtn = 14;
    int RestartBtn = 15;
    int RankBtn = 20;
    int FreeCoinBtn = 21;
    int DoubleCoinBtn = 22;
    int EscapeBtn = 23;
    int MoreBtn = 25;
};

}  // namespace game
