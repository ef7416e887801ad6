// The FET import: read the file, plan its records against the project as
// it stands, and send them in one batch that the back end writes in one
// transaction.  A file that is refused, or a batch the back end refuses,
// leaves the project exactly as it was.  The commands are passed in, so
// the same code runs in the window and in a script.
import type { GeneratedCommands, ProjectData } from "../../commands/generated";
import { planFetImport } from "./fetPlan";
import { readFetText, type XmlParser } from "./fetRead";

export type FetCommands = Pick<GeneratedCommands, "getProjectData" | "importSchoolBatch">;

export type FetImportResult = { ok: true; project: ProjectData; summary: string; somethingLeft: boolean } | { ok: false; error: string };

export async function importFetText(text: string, parser: XmlParser, commands: FetCommands): Promise<FetImportResult> {
  const read = readFetText(text, parser);
  if (!read.ok) return read;
  try {
    const project = await commands.getProjectData();
    const planned = planFetImport(read.data, project);
    if (!planned.ok) return planned;
    const { batch, summary, somethingLeft } = planned.plan;
    const saved = await commands.importSchoolBatch(batch);
    return { ok: true, project: saved, summary, somethingLeft };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}
