// The ten import templates by kind: data sheet, download name and the
// builder.  `buildTemplate` gives the workbook; saving it belongs to the
// caller (the page hands the bytes to the command client).
import type ExcelJS from "exceljs";
import type { ProjectData } from "../../commands/generated";
import { combinedTemplate, exceptionsTemplate, gdptStudentsTemplate, pcgdTemplate, standardsTemplate } from "./planTemplates";
import { classesTemplate, gradesTemplate, roomsTemplate, subjectsTemplate, teachersTemplate } from "./schoolTemplates";
import { buildTemplateWorkbook, type TemplateSpec } from "./templateSheets";

export type TemplateKind = "grades" | "rooms" | "classes" | "teachers" | "subjects" | "standards" | "exceptions" | "pcgd" | "combined" | "gdpt_students";

interface KindRow {
  fileName: (grade: number) => string;
  spec: (project: ProjectData, grade: number) => TemplateSpec;
}

const KINDS: Record<TemplateKind, KindRow> = {
  grades: { fileName: () => "DanhSachKhoiHoc.xlsx", spec: gradesTemplate },
  rooms: { fileName: () => "DanhSachPhongHoc.xlsx", spec: roomsTemplate },
  classes: { fileName: () => "DanhSachLopHoc.xlsx", spec: classesTemplate },
  teachers: { fileName: () => "DanhSachGiaoVien.xlsx", spec: teachersTemplate },
  subjects: { fileName: () => "DanhSachMonHoc.xlsx", spec: subjectsTemplate },
  standards: { fileName: () => "SoTietChuanMonHoc.xlsx", spec: standardsTemplate },
  exceptions: { fileName: () => "DuLieuNgoaiLe.xlsx", spec: exceptionsTemplate },
  pcgd: { fileName: () => "BangPhanCongGiangDay.xlsx", spec: pcgdTemplate },
  combined: { fileName: () => "BangPCGDGhep.xlsx", spec: combinedTemplate },
  gdpt_students: { fileName: (g) => `HocSinh_GDPT2018_Khoi${g}.xlsx`, spec: gdptStudentsTemplate },
};

export const TEMPLATE_KINDS = Object.keys(KINDS) as TemplateKind[];

export function templateFileName(kind: TemplateKind, grade = 0): string {
  return KINDS[kind].fileName(grade);
}

export function templateSpec(kind: TemplateKind, project: ProjectData, grade = 0): TemplateSpec {
  return KINDS[kind].spec(project, grade);
}

export function buildTemplate(kind: TemplateKind, project: ProjectData, grade = 0): ExcelJS.Workbook {
  return buildTemplateWorkbook(templateSpec(kind, project, grade));
}
