// Statistics of the timetable: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function StatisticsPage() {
  return <PlaceholderPage title="Thống kê TKB" />;
}
