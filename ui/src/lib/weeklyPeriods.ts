// The most periods a week a teaching assignment, a combined lesson or a
// subject's standard for a grade may hold.  The import templates' guides,
// their readers and the quick forms all state and check this one range, so
// a guide never promises less (or more) than the import takes.
export const MAX_WEEKLY_PERIODS = 25;
