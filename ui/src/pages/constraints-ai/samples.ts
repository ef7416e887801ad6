// The assistant's sample sentences, written with the project's own teacher
// codes and subject names so a click gives a request the parser recognises.
import type { ProjectData } from "../../commands/generated";

type SampleProject = Pick<ProjectData, "teachers" | "subjects">;

export function sampleSentences(project: SampleProject): string[] {
  const [first, second] = project.teachers;
  const subject = project.subjects[0];
  return [
    first ? `GV ${first.code} nghỉ sáng thứ 3 và chiều thứ 5` : "Cô Lan nghỉ sáng thứ 3 và chiều thứ 5",
    first
      ? `GV ${(second ?? first).code} con nhỏ tránh tiết 1, dạy tối đa 3 tiết liên tiếp, tối đa 4 ngày/tuần`
      : "Thầy Hùng con nhỏ tránh tiết 1, dạy tối đa 3 tiết liên tiếp",
    subject ? `Môn ${subject.name} học 1 buổi tiết đôi và học cách ngày` : "Môn Ngữ văn học 1 buổi tiết đôi, chỉ học buổi sáng",
  ];
}

// A chip appends its sentence on a new line, or becomes the whole request
// when nothing has been typed.
export function appendSample(request: string, sentence: string): string {
  return request.trim() === "" ? sentence : `${request.replace(/\s+$/, "")}\n${sentence}`;
}
