// Switching the open project file: new, open (picked or a given path) and
// the samples.  With a project open the switch waits for the leave-file
// confirmation; without one it runs at once.
import { client } from "../commands/client";
import type { ProjectData } from "../commands/generated";
import { fileNameOf } from "../lib/labels";
import { appStore, type PendingSwitch } from "../store";
import { errorText } from "../store/busySlice";

export interface SampleKind {
  kind: string;
  label: string;
  entry: string;
}

export const SAMPLES: SampleKind[] = [
  { kind: "tieu_hoc", label: "Tiểu học", entry: "Mẫu Tiểu học (2 buổi/ngày)" },
  { kind: "thcs", label: "THCS", entry: "Mẫu THCS (1 buổi sáng)" },
  { kind: "thpt", label: "THPT", entry: "Mẫu THPT (2 cơ sở)" },
];

// After every successful switch: the project in, the session's backup
// time forgotten, the dashboard shown.
export function adoptProject(project: ProjectData): void {
  appStore.getState().setProject(project);
  appStore.getState().setFrame({ lastBackupTime: "" });
  appStore.getState().setActivePage("dashboard");
}

async function openPath(path: string): Promise<void> {
  try {
    adoptProject(await client.openProject(path, null));
  } catch (error) {
    const text = errorText(error);
    if (text.includes("PASSWORD_REQUIRED")) {
      appStore.getState().setFrame({ dialog: "open_password", openPasswordPath: path });
      return;
    }
    appStore.getState().showToast("error", text);
  }
}

export async function runSwitch(pending: PendingSwitch): Promise<void> {
  const { runAction } = appStore.getState();
  switch (pending.kind) {
    case "new": {
      const path = await client.pickSaveQvtFile("ThoiKhoaBieu_Moi.qvt");
      if (!path) return;
      const project = await runAction(() => client.createProject(path, null, null), "Đã tạo tệp dữ liệu mới.");
      if (project) adoptProject(project);
      return;
    }
    case "open_pick": {
      const path = pending.path ?? (await client.pickOpenQvtFile());
      if (!path || isOpenFile(path)) return;
      await openPath(path);
      return;
    }
    case "open_path":
      await openPath(pending.path);
      return;
    case "sample": {
      const project = await runAction(
        () => client.createSampleProject(pending.sampleKind, null),
        `Đã tạo và mở dữ liệu mẫu ${pending.sampleLabel}.`,
      );
      if (project) adoptProject(project);
      return;
    }
  }
}

function isOpenFile(path: string): boolean {
  return appStore.getState().project?.filePath === path;
}

// Asks first when a project is open.
function request(pending: PendingSwitch): void {
  if (appStore.getState().project) {
    appStore.getState().setFrame({ dialog: "leave", pendingSwitch: pending });
    return;
  }
  void runSwitch(pending);
}

export function requestNewFile(): void {
  request({ kind: "new", label: "Tạo tệp TKB mới (.qvt)" });
}

// With a project open the file is picked first, so that picking the open
// file again does nothing and asks nothing.
export async function requestOpenPicked(): Promise<void> {
  if (!appStore.getState().project) {
    await runSwitch({ kind: "open_pick", label: "Mở tệp khác (.qvt)" });
    return;
  }
  const path = await client.pickOpenQvtFile();
  if (!path || isOpenFile(path)) return;
  request({ kind: "open_pick", label: "Mở tệp khác (.qvt)", path });
}

export function requestOpenPath(path: string): void {
  if (isOpenFile(path)) return;
  request({ kind: "open_path", label: fileNameOf(path), path });
}

export function requestSample(sample: SampleKind): void {
  request({ kind: "sample", label: `Dữ liệu mẫu ${sample.label}`, sampleKind: sample.kind, sampleLabel: sample.label });
}
