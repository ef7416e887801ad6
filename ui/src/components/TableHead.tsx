// The head of a data table whose columns are plain titles.
import { TH, THEAD } from "./DataTable";

export function TableHead({ titles }: { titles: readonly string[] }) {
  return (
    <thead className={THEAD}>
      <tr>
        {titles.map((h) => (
          <th key={h} className={TH}>
            {h}
          </th>
        ))}
      </tr>
    </thead>
  );
}
