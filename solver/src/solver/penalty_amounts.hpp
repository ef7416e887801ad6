// penalty_amounts.hpp - every fixed amount the scorer and the slot cost
// charge, listed once, each beside the rule it weighs.
//
// Amounts marked "x w" are multiplied by the teacher's weight (1-9, 5
// without a constraint row); the rest are charged as they stand.  Amounts
// that grow with a soft weight (gaps, single periods, preferences, spread,
// heavy subjects, compact days, fairness) keep their formulas beside their
// terms in scoring.cpp, since the formula is the rule.
#pragma once

#include <cstdint>

namespace kestrova::penalty {

// ----- The scorer ------------------------------------------------------------------

// Teachers, per session (x w, per period or run of excess).
inline constexpr int64_t kPeriodsOverSessionLimit = 14;
inline constexpr int64_t kPeriodsUnderSessionMinimum = 10;
inline constexpr int64_t kConsecutivePeriodsOverLimit = 18;
inline constexpr int64_t kClassPeriodsOverLimit = 16;
inline constexpr int64_t kLessonPlansOverLimit = 10;
// Teachers, locations in one session (x w).
inline constexpr int64_t kSeveralLocations = 150;
inline constexpr int64_t kMoveWithoutFreePeriod = 140;
inline constexpr int64_t kTwoLocationMoves = 100;
// Teachers, per day (x w).
inline constexpr int64_t kPeriodsOverDayLimit = 120;  // per period of excess
inline constexpr int64_t kTwoSessionsInADay = 180;
inline constexpr int64_t kLastMorningAndFirstAfternoon = 180;
// Teachers, per week (x w, per unit of excess).
inline constexpr int64_t kDaysOverWeekLimit = 30;
inline constexpr int64_t kSessionsOverWeekLimit = 24;
inline constexpr int64_t kMorningSessionsOverLimit = 25;
inline constexpr int64_t kAfternoonSessionsOverLimit = 25;
// Classes.
inline constexpr int64_t kClassGap = 16;                       // per free period inside a session
inline constexpr int64_t kGroupPeriodsOverSessionLimit = 30;   // per period of excess
inline constexpr int64_t kGroupSubjectsOverSessionLimit = 35;  // per subject of excess
inline constexpr int64_t kGroupPeriodsOverDayLimit = 25;       // per period of excess
inline constexpr int64_t kAlternateDaysBroken = 20;            // per pair of neighbouring days
// Lesson groups.
inline constexpr int64_t kMissingDouble = 45;             // per double not formed
inline constexpr int64_t kDoubleAcrossAvoidedBreak = 40;  // where the subject asks to avoid it
inline constexpr int64_t kDoubleAcrossBreak = 12;         // elsewhere
// The previous timetable.
inline constexpr int64_t kMovedFromPreviousCell = 35;  // per period

// ----- The slot cost -----------------------------------------------------------------

inline constexpr int64_t kStayAtPreviousCell = -400;
inline constexpr int64_t kCombinedAtSessionEdge = -22;
inline constexpr int64_t kCombinedInsideSession = 12;
inline constexpr int64_t kHeavyLastLate = 18;
inline constexpr int64_t kAvoidedCellPrice = 80;  // x w, per covered period
inline constexpr int64_t kNextToOwnLesson = -45;
inline constexpr int64_t kInsideTaughtSession = 35;
inline constexpr int64_t kOpensNewSession = 18;
inline constexpr int64_t kPriceLastMorningAndFirstAfternoon = 12000;  // x w
inline constexpr int64_t kPriceSecondSessionOfDay = 10000;            // x w
inline constexpr int64_t kPriceOtherLocationInSession = 6000;         // x w
inline constexpr int64_t kPriceOtherLocationNextTo = 4000;            // x w
inline constexpr int64_t kPricePeriodsOverSessionLimit = 450;         // x w, per period of excess
inline constexpr int64_t kPriceClassPeriodsOverLimit = 350;           // x w
inline constexpr int64_t kPriceGapsOverLimit = 350;                   // x w, per gap of excess
inline constexpr int64_t kPriceAvoidedEdgePeriod = 75;                // x w
inline constexpr int64_t kPriceDaysOverWeekLimit = 700;               // x w
inline constexpr int64_t kPriceSessionsOverWeekLimit = 550;           // x w
inline constexpr int64_t kPriceHalfDaySessionsOverLimit = 600;        // x w

}  // namespace kestrova::penalty
