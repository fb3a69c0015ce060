test('a', async ({ page }) => {
  await page.goto('/'
});
test('b', async ({ page }) => {
  page.reload();
});
