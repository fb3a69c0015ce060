// quorvel.config.ts
import { defineConfig } from 'quorvel';

export default defineConfig({
  testDir: 'tests',
  retries: process.env.CI ? 2 : 0,
  reporter: [
    ['list'],
    ['junit', { outputFile: 'results/junit.xml' }],
    ['html', { open: 'never' }],
  ],
  use: {
    baseUrl: 'http://localhost:3000',
    screenshot: 'only-on-failure',
    trace: 'on-first-retry',
  },
});

// tests/checkout.test.ts
import { test, expect } from 'quorvel';

test.group('checkout', () => {
  test('a shopper buys a mug and pays by card @smoke', async ({ page }) => {
    await test.step('Add the mug to the cart', async () => {
      await page.goto('/products/blue-mug');
      await page.getByRole('button', { name: 'Add to cart' }).click();
      await expect(page.getByTestId('cart-count')).toHaveText('1');
    });

    await test.step('Enter delivery and payment details', async () => {
      await page.getByRole('link', { name: 'Cart' }).click();
      await page.getByRole('button', { name: 'Check out' }).click();
      await page.getByLabel('Full name').fill('Ada Lovelace');
      await page.getByLabel('Street address').fill('12 Analytical Row');
      await page.getByLabel('City').fill('London');
      await page.getByLabel('Postcode').fill('N1 9GU');
      await page.getByLabel('Email').fill('ada@example.com');
      await page.getByLabel('Card number').fill('4242 4242 4242 4242');
      await page.getByLabel('Expiry').fill('12/30');
      await page.getByLabel('CVC').fill('123');
    });

    await test.step('Place the order', async () => {
      await page.getByRole('button', { name: 'Place order' }).click();
      await expect(page.getByRole('heading', { name: 'Thank you' })).toBeVisible();
      await expect(page.getByTestId('order-total'), 'order total on the receipt (mug plus delivery)').toHaveText('€14.95');
    });
  });

  // Issue 318: the gift-wrap fee is not added to the total. Remove fixme when fixed.
  test.fixme('adds the gift-wrap fee to the total', async ({ page }) => {
    await page.goto('/products/blue-mug');
    await page.getByRole('button', { name: 'Add to cart' }).click();
    await expect(page.getByTestId('cart-count')).toHaveText('1');
    await page.goto('/cart');
    await page.getByLabel('Gift wrap').check();
    await expect(page.getByTestId('cart-total')).toHaveText('€12.00');
  });
});
