// What every tab of the exam page is handed: the open project, the bundle
// shown, whether the campaign is locked, the command client, and `apply`,
// which runs a command that answers a bundle and shows that bundle.
import type { CommandClient } from "../../commands/client";
import type { ExamCampaignBundle, ProjectData } from "../../commands/generated";

export type ApplyBundle = (work: () => Promise<ExamCampaignBundle>, successText?: string) => Promise<ExamCampaignBundle | null>;

export interface ExamPageContext {
  project: ProjectData;
  bundle: ExamCampaignBundle;
  locked: boolean;
  commands: CommandClient;
  apply: ApplyBundle;
}

export const LOCKED_TITLE = "Đợt thi đã chốt khóa";
